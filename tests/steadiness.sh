#!/usr/bin/env bash
# tests/steadiness.sh [ROUNDS] [BUILD_DIR]: runs every window test (and every
# test of processes and their signals, label process) ROUNDS
# times (default 20) in BUILD_DIR (default build, made by ./test.sh) on an
# Xvfb of its own, while a busy loop on every core keeps the machine loaded,
# and prints how many runs failed. A window test that needs a quiet machine
# fails here. Where the web page is built (build-web/page/), its tests run
# each round too.
set -euo pipefail
rounds=${1:-20}
build=$(realpath "${2:-$(dirname "$0")/../build}")
cd "$(dirname "$0")/.."
source scripts/setup-common.sh
# The window tests, quillmere.exe's under wine where ./test.sh set them up,
# and the tests that send processes signals at chosen moments.
labels='^(window|wine|process)$'
(cd "$build" && ctest -N -L "$labels" | grep -q 'Total Tests: [1-9]') ||
    { echo "no window tests in $build: run ./test.sh first" >&2; exit 2; }
rm -f "$build"/steadiness-round-*.log

quillmere_start_xvfb
load=()
trap 'kill $QUILLMERE_XVFB_PID "${load[@]}" 2>/dev/null' EXIT
for _ in $(seq "$(nproc)"); do
    (while :; do :; done) &
    load+=($!)
done

runs=0 failures=0
for round in $(seq "$rounds"); do
    log=$(cd "$build" && ctest -L "$labels" --output-on-failure --no-tests=error 2>&1) || true
    summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' <<<"$log") || {
        echo "$log"
        echo "round $round: no CTest summary" >&2
        exit 2
    }
    read -r failed total < <(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1 \2/' <<<"$summary")
    runs=$((runs + total)) failures=$((failures + failed))
    echo "round $round of $rounds: $failed of $total window tests failed"
    [ "$failed" -eq 0 ] || grep -E '\((Failed|Timeout|SEGFAULT|Subprocess aborted)\)' <<<"$log" || true
    [ "$failed" -eq 0 ] || echo "$log" >"$build/steadiness-round-$round.log"
    if [ -f build-web/page/index.html ]; then
        # The web page's tests: headless Chromium beside the native viewer.
        web_status=0
        web_log=$(/usr/bin/python3 -B tests/web/page_test.py 2>&1) || web_status=1
        web_total=$(sed -nE 's/^Ran ([0-9]+) tests? in.*/\1/p' <<<"$web_log")
        web_failed=$(grep -cE '^(FAIL|ERROR):' <<<"$web_log" || true)
        # A run that ended before its summary counts as one failure.
        [ "$web_status" -eq 0 ] || [ "$web_failed" -gt 0 ] || web_failed=1
        runs=$((runs + ${web_total:-1})) failures=$((failures + web_failed))
        echo "round $round of $rounds: $web_failed of ${web_total:-1} web page tests failed"
        [ "$web_status" -eq 0 ] || { grep -E '^(FAIL|ERROR):' <<<"$web_log" || true; echo "$web_log" >"$build/steadiness-round-$round-web.log"; }
    fi
done
echo "steadiness: $runs window test runs under a load of $(nproc) busy cores, $failures failed"
[ "$failures" -eq 0 ]
