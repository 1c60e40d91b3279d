#!/usr/bin/env bash
# Installs what is missing, builds Quillmere and starts it beside its data files.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup-common.sh

quillmere_install_packages "${QUILLMERE_RUN_PACKAGES[@]}"
quillmere_build build -DQUILLMERE_TESTS=OFF

if [ -z "${DISPLAY:-}" ]; then
    echo "No X display (DISPLAY is not set): run this on a desktop, or headless with 'xvfb-run -a ./run.sh' (apt-get install xvfb xauth)." >&2
    exit 1
fi
cd build/run
exec ./quillmere
