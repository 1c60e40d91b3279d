#!/usr/bin/env bash
# scripts/build-web.sh: installs what is missing and builds the web page, a
# static folder, into build-web/page/: the viewer's module and the model
# steps' (emscripten), the page and its script with three.js's loaders (npm),
# the shipped data files made by the native msh, and the licences of all
# of it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup-common.sh

quillmere_install_packages "${QUILLMERE_RUN_PACKAGES[@]}" "${QUILLMERE_WEB_PACKAGES[@]}"
command -v npm >/dev/null || quillmere_install_packages npm
# emcc runs its own tools on Debian's Node.js modules, which another node
# does not look in.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The data files, from the native build (keeping its options).
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target quillmere_data

emcmake cmake -S . -B build-web/module -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_STRICT=ON >/dev/null
cmake --build build-web/module -j "$(nproc)"

page=build-web/page
rm -rf "$page"
mkdir -p "$page"
npm ci --prefix web --no-audit --no-fund --loglevel=error
node web/build-page.mjs "$page"
cp build-web/module/app/quillmere{,-steps}.{js,wasm} build/run/cylinder.msh build/run/tex4.dib LICENSE "$page/"
# The modules hold emscripten's runtime and system libraries.
cp /usr/share/doc/emscripten/copyright "$page/licenses/emscripten.txt"
echo "The page is in $page/: serve it with scripts/serve-web.sh"
