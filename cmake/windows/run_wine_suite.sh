#!/usr/bin/env bash
# One shard of a GoogleTest program under Wine:
#   run_wine_suite.sh WINE64 PROGRAM RECORD [LEFT_OUT REASON]
# Passes only when the program printed GoogleTest's own end of run with no failure: Wine
# exits 53 without a word for a missing DLL, and a crash may end with status 0. Writes to
# RECORD how many tests ran and which were skipped, with the reason each gave. LEFT_OUT
# names tests (separated by ':') not run, for REASON.
set -uo pipefail
wine=$1
program=$2
record=$3
left_out=${4:-}
reason=${5:-}
output=$(mktemp)
trap 'rm -f "$output"' EXIT

filter=()
[ -z "$left_out" ] || filter=("--gtest_filter=-$left_out")
"$wine" "$program" --gtest_color=no "${filter[@]}" 2>&1 | tee "$output"
status=${PIPESTATUS[0]}
# GoogleTest writes the line ending with CR under Windows' text mode.
sed -i 's/\r$//' "$output"

ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$output")
passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$output")
if [ -z "$ran" ] || [ -z "$passed" ]; then
    echo "run_wine_suite: $(basename "$program") ended (status $status) before GoogleTest's end of run" >&2
    exit 1
fi
if [ "$status" -ne 0 ] || grep -q '^\[  FAILED  \]' "$output"; then
    echo "run_wine_suite: $(basename "$program") failed (status $status)" >&2
    exit 1
fi
{
    echo "ran $ran"
    # A skip prints the file and line, the reason, then the test's name.
    awk '/^\[ RUN      \]/ { reason = "" }
         /: Skipped$/ { getline reason }
         /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ { sub(/ \(.*/, ""); print "skipped " $4 ": " reason }' "$output"
    # Once per suite, not per shard.
    if [ -n "$left_out" ] && [ "${GTEST_SHARD_INDEX:-0}" = 0 ]; then
        tr ':' '\n' <<<"$left_out" | sed "s|.*|left out &: $reason|"
    fi
} >"$record"
