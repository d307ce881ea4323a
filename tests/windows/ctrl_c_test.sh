#!/usr/bin/env bash
# Ctrl-C ends a program run of the Windows runner as it does on Linux: Wine hands SIGINT to
# the program as a console Ctrl-C, which the runner answers with "stopping: interrupted"
# and status 0, its run's normal end.
#   ctrl_c_test.sh OBSERVER SCENARIO WINE64 RUNNER_EXE
set -euo pipefail
observer=$1
scenario=$2
wine=$3
runner=$4
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.out "$work"/*.err; do echo "--- $log" && tail -n 20 "$log"; done >&2
    exit 1
}
# Waits up to SECONDS for a line matching PATTERN in FILE.
await() {
    for _ in $(seq $(($1 * 10))); do
        grep -q "$3" "$2" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

"$observer" --port 0 --status-base 0 --scenario "$scenario" >"$work/observer.out" 2>&1 &
pids+=($!)
await 10 "$work/observer.out" 'links on port' || fail "the observer did not start"
read -r link status < <(sed -n 's/.*links on port \([0-9]*\), status on ports \([0-9]*\).*/\1 \2/p' "$work/observer.out")
cat >"$work/robot.cfg" <<CONFIG
ZezovizorCommandPort = $link
StatusReceiverPort = $status
UpdaterServerPort = 0
CommandPort = 0
TerminalMapPort = 0
CONFIG

"$wine" "$runner" --config "$work/robot.cfg" --program demo >"$work/runner.out" 2>"$work/runner.err" &
runner_pid=$!
pids+=("$runner_pid")
await 60 "$work/runner.out" 'the program runs' || fail "the program run did not begin"
kill -INT "$runner_pid"
for _ in $(seq 200); do kill -0 "$runner_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$runner_pid" 2>/dev/null && fail "the runner did not end within 20 s of Ctrl-C"
status=0
wait "$runner_pid" || status=$?
[ "$status" -eq 0 ] || fail "the runner ended with status $status, not 0"
grep -q 'stopping: interrupted' "$work/runner.out" || fail "the runner did not say it was interrupted"
echo "Ctrl-C ended the program run under Wine: status 0"
