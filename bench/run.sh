#!/usr/bin/env bash
# bench/run.sh [--sizes N,N,...] [--runs R]: builds Quillmere and runs its
# benchmark, which prints the table of ratios. Frames are drawn on the X
# display in DISPLAY, or on an Xvfb started here when there is none and Xvfb
# is installed; without either the table says that its frame rows are skipped.
# When the web page is built (scripts/build-web.sh), its rows follow
# (bench/web_rows.py, in headless Chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup-common.sh

quillmere_install_packages "${QUILLMERE_RUN_PACKAGES[@]}"
quillmere_build build >/dev/null
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
    quillmere_start_xvfb
    trap 'kill $QUILLMERE_XVFB_PID 2>/dev/null' EXIT
fi
build/bench/quillmere_bench "$@"
if [ -f build-web/page/index.html ]; then
    quillmere_install_packages "${QUILLMERE_WEB_TEST_PACKAGES[@]}"
    /usr/bin/python3 -B bench/web_rows.py "$@"
else
    echo "web rows: skipped, the page is not built (scripts/build-web.sh builds it)"
fi
