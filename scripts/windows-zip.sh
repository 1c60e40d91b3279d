#!/usr/bin/env bash
# Cross-builds quillmere.exe and msh.exe for 64-bit Windows (build-windows/)
# and packs them with the viewer's two data files into
# build-windows/Quillmere-windows.zip: one folder, Quillmere/, that a Windows
# user unpacks and starts quillmere.exe in by a double-click, with the
# licences of what it holds.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup-common.sh

quillmere_install_packages "${QUILLMERE_RUN_PACKAGES[@]}" "${QUILLMERE_WINDOWS_PACKAGES[@]}"
# The data files that the Linux build ships, so that both viewers show the
# same model: msh.exe's cylinder can differ in the last bit of a coordinate,
# Windows' sine and cosine rounding otherwise than glibc's.
cmake -S . -B build
cmake --build build -j "$(nproc)" --target quillmere_data
quillmere_build build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DQUILLMERE_TESTS=OFF

package=build-windows/package/Quillmere
rm -rf build-windows/package build-windows/Quillmere-windows.zip
mkdir -p "$package"
cp build-windows/run/quillmere.exe build-windows/msh/msh.exe build/run/cylinder.msh build/run/tex4.dib \
    scripts/windows-readme.txt "$package/"
mv "$package/windows-readme.txt" "$package/README.txt"
# Quillmere's licence, and those of what the programs carry within them:
# mingw-w64's runtime and winpthreads, GCC's runtime (libstdc++, libgcc:
# GPL-3 with the GCC Runtime Library Exception), linked statically, and
# CLI11's headers, compiled into msh.exe; as Debian's packages give them.
cp LICENSE "$package/LICENSE.txt"
mkdir "$package/licenses"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$package/licenses/mingw-w64.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$package/licenses/gcc-runtime.txt"
cp /usr/share/common-licenses/GPL-3 "$package/licenses/GPL-3.txt"
cp /usr/share/doc/libcli11-dev/copyright "$package/licenses/CLI11.txt"
(cd build-windows/package && zip -q -r -X ../Quillmere-windows.zip Quillmere)
echo "Made build-windows/Quillmere-windows.zip"
