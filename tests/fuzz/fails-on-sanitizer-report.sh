#!/usr/bin/env bash
# fails-on-sanitizer-report.sh REPORT COMMAND...: runs COMMAND in a scratch
# folder and exits 1 only when COMMAND failed and its output holds REPORT; 0
# otherwise. With WILL_FAIL it proves that a sanitizer report, and nothing
# else, ended the run.
set -uo pipefail
report=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
output=$(cd "$work" && "$@" 2>&1)
status=$?
echo "$output"
[ "$status" -ne 0 ] && grep -qF "$report" <<<"$output" && exit 1
exit 0
