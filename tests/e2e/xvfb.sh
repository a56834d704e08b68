# Sourced by the scripts that need a display of their own:
#   start_xvfb FOLDER WIDTHxHEIGHTxDEPTH
# starts Xvfb on a free display, sets DISPLAY and XVFB_PID, and returns 1
# (the server's log in FOLDER/xvfb.log) when no display could be had.
#
# Servers started side by side (ctest -j) may pick the same free display
# and then serve each other's clients; the choice is made under a lock
# shared by every test, and the display must answer before it is used.
# -noreset: by default the server resets when its last client leaves (the
# check itself, a program that closed), and a client that connects during
# the reset is dropped.
start_xvfb() {
    local folder=$1 screen=$2 attempt waited
    for attempt in 1 2 3 4 5; do
        exec 9>"${TMPDIR:-/tmp}/pellimar-xvfb.lock"
        flock 9
        : >"$folder/display"
        Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$folder/display" 9>&- \
            >>"$folder/xvfb.log" 2>&1 &
        XVFB_PID=$!
        waited=0
        until grep -q '^[0-9]' "$folder/display" 2>/dev/null; do
            kill -0 "$XVFB_PID" 2>/dev/null || break
            (( waited++ >= 200 )) && break
            sleep 0.1
        done
        DISPLAY=":$(head -n 1 "$folder/display")"
        export DISPLAY
        if grep -q '^[0-9]' "$folder/display" && kill -0 "$XVFB_PID" 2>/dev/null &&
            xdpyinfo >/dev/null 2>&1; then
            flock -u 9
            exec 9>&-
            return 0
        fi
        flock -u 9
        exec 9>&-
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        echo "display attempt $attempt failed" >>"$folder/xvfb.log"
    done
    return 1
}
