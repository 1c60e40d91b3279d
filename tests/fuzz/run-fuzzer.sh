#!/usr/bin/env bash
# run-fuzzer.sh FUZZER CORPUS_MAKER SEEDS SECONDS: fuzzes for a bounded time
# from the freshly made seed folder SEEDS; fails on any crash, leak, sanitizer
# report, input slower than 5 s or single allocation over 64 MiB (no number in
# a file may decide how much memory the reader takes).
set -euo pipefail
fuzzer=$1 corpus_maker=$2 seeds=$3 seconds=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$corpus_maker" "$work/seeds"
mkdir "$work/corpus"
# The build's flags make every sanitizer report fatal; this adds the call
# stack to UndefinedBehaviorSanitizer's one-line report. -close_fd_mask=3
# silences the readers' own messages, not the reports: the sanitizers write to
# libFuzzer's copy of standard error.
export UBSAN_OPTIONS=print_stacktrace=1
"$fuzzer" -max_total_time="$seconds" -malloc_limit_mb=64 -rss_limit_mb=2048 -timeout=5 \
    -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$PWD/fuzz-finding-$(basename "$fuzzer")-" \
    "$work/corpus" "$work/seeds/$seeds"
