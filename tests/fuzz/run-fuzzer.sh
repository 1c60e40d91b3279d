#!/usr/bin/env bash
# run-fuzzer.sh FUZZER CORPUS_MAKER KIND SECONDS: fuzzes for a bounded time
# from freshly made seeds; fails on any crash, leak, sanitizer report, input
# slower than 5 s or single allocation over 64 MiB (no number in a file may
# decide how much memory the reader takes).
set -euo pipefail
fuzzer=$1 corpus_maker=$2 kind=$3 seconds=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$corpus_maker" "$work/seeds"
mkdir "$work/corpus"
"$fuzzer" -max_total_time="$seconds" -malloc_limit_mb=64 -rss_limit_mb=2048 -timeout=5 \
    -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$PWD/fuzz-finding-$kind-" \
    "$work/corpus" "$work/seeds/$kind"
