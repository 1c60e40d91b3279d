#!/usr/bin/env bash
# tests/steadiness.sh [ROUNDS] [BUILD_DIR]: runs every window test (and every
# test of processes and their signals, label process) ROUNDS
# times (default 20) in BUILD_DIR (default build, made by ./test.sh) on an
# Xvfb of its own, while a busy loop on every core keeps the machine loaded,
# and prints how many runs failed. A window test that needs a quiet machine
# fails here.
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
done
echo "steadiness: $runs window test runs under a load of $(nproc) busy cores, $failures failed"
[ "$failures" -eq 0 ]
