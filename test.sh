#!/usr/bin/env bash
# Installs what is missing, builds Quillmere and runs every test: the two
# file readers' fuzzers for a minute each, the whole suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the whole suite in the
# normal build (with the viewer's valgrind memory check), whose CTest summary
# ends the output. Window tests run on an Xvfb started here.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup-common.sh

quillmere_install_packages "${QUILLMERE_RUN_PACKAGES[@]}" "${QUILLMERE_TEST_PACKAGES[@]}"
quillmere_build build -DQUILLMERE_TESTS=ON
quillmere_build build-sanitize -DQUILLMERE_TESTS=ON -DQUILLMERE_SANITIZE=ON
quillmere_build build-fuzz -DQUILLMERE_TESTS=OFF -DQUILLMERE_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

# A private X server with a fixed 24-bit screen, on the first free display.
# -noreset: the server would otherwise reset whenever its last client left,
# refusing the next test's connection while it does.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
done
if [ ! -s "$display_file" ]; then
    echo "Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=":$(cat "$display_file")"

jobs=$(nproc)
status=0
echo "== Fuzzing the mesh and bitmap readers"
(cd build-fuzz && ctest -j "$jobs" --output-on-failure) || status=1
echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
(cd build-sanitize && ctest -j "$jobs" --output-on-failure) || status=1
echo "== Tests"
(cd build && ctest -j "$jobs" --output-on-failure) || status=1
exit $status
