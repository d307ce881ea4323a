#!/usr/bin/env bash
# The sample program under Wine drives the robot through the device DLL, with the Linux
# observer and terminal, as the Linux demo does: end_to_end_test.sh DEMO WINE64 RUNNER_EXE
set -euo pipefail
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$1" --out "$out" --runner "$2 $3" | tee "$out/demo.out"
grep -q 'summary: waypoints reached 4 of 4; ball delivered' "$out/demo.out" || {
    echo "FAIL: the run under Wine did not reach 4 of 4 waypoints and deliver the ball" >&2
    exit 1
}
