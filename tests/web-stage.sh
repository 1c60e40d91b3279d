#!/usr/bin/env bash
# The web stage of ./test.sh: builds the page (scripts/build-web.sh), checks
# that its folder carries the licences, runs the node tests of its script
# (web/test/, the bundled libraries' licences among them), then
# tests/web/page_test.py: the page served on 127.0.0.1 from a folder of the test's own, driven in
# headless Chromium through the DevTools protocol, its canvas held against
# the native viewer's window and msh render's pictures. Needs the X display
# that test.sh started, for the native viewer, and the normal build in
# build/. The pictures of a failed check are kept in build-web/test-failures/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup-common.sh

if [ -z "${DISPLAY:-}" ]; then
    echo "The web stage needs an X display for the native viewer (test.sh starts one)." >&2
    exit 1
fi
quillmere_install_packages "${QUILLMERE_WEB_TEST_PACKAGES[@]}"
scripts/build-web.sh

failures=build-web/test-failures
rm -rf "$failures"
status=0
echo "-- The page's folder: Quillmere's licence and emscripten's, which the modules carry"
for file in LICENSE licenses/emscripten.txt; do
    [ -s "build-web/page/$file" ] || { echo "web stage: the page's folder lacks $file" >&2; status=1; }
done
echo "-- The page's own script: node tests of its logic and of the bundled worker"
(cd web && node --test) || status=1
echo "-- The page in headless Chromium"
/usr/bin/python3 -B tests/web/page_test.py -v || status=1
if [ -d "$failures" ]; then
    echo "Pictures of the failed checks: $PWD/$failures/"
fi
exit $status
