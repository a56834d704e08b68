#!/usr/bin/env bash
# Runs a command on a virtual X server of its own, under the openbox window
# manager; exits 77 (skipped) when either is not installed.
set -euo pipefail
for tool in Xvfb xdpyinfo flock openbox; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
server=""
manager=""
cleanup() {
    [ -n "$manager" ] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Waits up to 10 s for a file to appear.
wait_for() {
    for _ in $(seq 100); do
        [ -s "$1" ] && return 0
        sleep 0.1
    done
    echo "FAIL: $2"
    exit 1
}

. "$(dirname "${BASH_SOURCE[0]}")/../../../e2e/xvfb.sh"
start_xvfb "$work" 1280x800x24 || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
server=$XVFB_PID

# openbox runs its start-up command once it manages windows.
openbox --sm-disable --startup "sh -c 'echo ready > $work/ready'" >"$work/openbox.log" 2>&1 &
manager=$!
wait_for "$work/ready" "openbox did not start: $(cat "$work/openbox.log")"

"$@"
