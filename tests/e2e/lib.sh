# Helpers of the end-to-end tests, sourced by each test script (bash):
# a virtual display of the test's own, programs started and stopped by
# their pid, checks that wait for a screen pixel with a timeout, and a
# failure folder that keeps the screenshots and logs of a failed run.
#
#   . "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
#   e2e_begin viewer                # skips the test (77) without the tools
#   e2e_start pellimar "$album" "$pellimar"
#   e2e_wait_pixel "shows the photo" 300 250 255 255 0
#   e2e_key '^Velorin - Pellimar$' Escape
#   e2e_wait_exit "Escape closes the program"
#   e2e_end                         # exits 1 when any check failed
#
# E2E_FAILURES names the failure folder (the build folder's
# tests/e2e/failures/NAME when run by CTest); it is emptied at the start
# and filled only when the test fails. E2E_TIMEOUT is the longest wait in
# seconds (default 20). Messages go to stdout and to the kept transcript.

E2E_WORK=""
E2E_FAILED=0
E2E_PID=""
E2E_LOG=""
E2E_SHOTS=0

e2e_say() {
    echo "$*"
    [ -n "$E2E_WORK" ] && echo "$*" >>"$E2E_WORK/transcript.log"
    return 0
}

e2e_ok() {
    e2e_say "ok: $*"
}

# Records a failed check with a screenshot of the whole screen.
e2e_fail() {
    E2E_FAILED=$((E2E_FAILED + 1))
    e2e_say "FAIL: $*"
    e2e_screenshot "failure"
}

# Saves a screenshot into the work folder, kept when the test fails.
e2e_screenshot() {
    E2E_SHOTS=$((E2E_SHOTS + 1))
    local file
    file=$(printf '%s/%02d-%s.png' "$E2E_WORK" "$E2E_SHOTS" "$1")
    import -window root "$file" 2>/dev/null || e2e_say "(no screenshot: $file)"
}

# Skips the test without its tools, makes the work folder (E2E_WORK) and
# starts a display of 1024 x 768 with no window manager.
e2e_begin() {
    local name=$1 tool
    for tool in Xvfb xdotool import; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    done
    E2E_FAILURES=${E2E_FAILURES:-$PWD/e2e-failures/$name}
    rm -rf "$E2E_FAILURES"
    E2E_WORK=$(mktemp -d)
    trap e2e_cleanup EXIT

    # Xvfb picks a free display itself and names it on fd 3 once it takes
    # connections.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$E2E_WORK/display" 2>"$E2E_WORK/xvfb.log" &
    local xvfb=$! waited=0
    until grep -q '^[0-9]' "$E2E_WORK/display" 2>/dev/null; do
        if ! e2e_running "$xvfb" || (( waited >= E2E_TIMEOUT * 10 )); then
            e2e_say "FAIL: the virtual display did not start"
            E2E_FAILED=$((E2E_FAILED + 1))
            exit 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    export DISPLAY=":$(head -n 1 "$E2E_WORK/display")"
}

# Starts a program in a folder, its output in the work folder as NAME.log;
# E2E_PID is its pid until the next start.
e2e_start() {
    local name=$1 folder=$2 program=$3
    shift 3
    # A relative program path names a file from here, not from the folder.
    [[ "$program" == */* ]] && program=$(realpath -- "$program")
    E2E_LOG="$E2E_WORK/$name.log"
    (cd "$folder" && exec "$program" "$@") >>"$E2E_LOG" 2>&1 &
    E2E_PID=$!
}

# True while a program this shell started runs; a pid that ended is never
# looked at again, since the system may give it to another process.
e2e_running() {
    local pid
    for pid in $(jobs -pr); do
        [ "$pid" = "$1" ] && return 0
    done
    return 1
}

# Prints the output of the last started program.
e2e_show_log() {
    e2e_say "output of $(basename "$E2E_LOG" .log):"
    e2e_say "$(sed 's/^/    /' "$E2E_LOG")"
}

# The colour of one screen pixel as "R G B" (0 to 255).
e2e_pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -n 1 |
        sed -E 's/.*\(([0-9.]+),([0-9.]+),([0-9.]+).*/\1 \2 \3/' | awk '{printf "%d %d %d", $1, $2, $3}'
}

# Waits until the pixel at X Y is close to R G B; a failed check after
# E2E_TIMEOUT seconds, or at once when the last started program ended.
e2e_wait_pixel() {
    local what=$1 x=$2 y=$3 r=$4 g=$5 b=$6 got R G B
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while :; do
        got=$(e2e_pixel "$x" "$y")
        read -r R G B <<<"$got"
        if [ -n "$B" ] && (( (R-r)*(R-r) + (G-g)*(G-g) + (B-b)*(B-b) <= 40*40*3 )); then
            e2e_ok "$what"
            return 0
        fi
        if (( SECONDS >= deadline )); then
            e2e_fail "$what: pixel $x,$y is ${got:-unreadable}, expected $r $g $b after ${E2E_TIMEOUT} s"
            return 1
        fi
        if [ -n "$E2E_PID" ] && ! e2e_running "$E2E_PID"; then
            e2e_fail "$what: the program ended"
            e2e_show_log
            return 1
        fi
        sleep 0.1
    done
}

# The id of the first visible window whose title matches the regular
# expression, waiting for it; empty after E2E_TIMEOUT seconds.
e2e_window() {
    local deadline=$((SECONDS + E2E_TIMEOUT)) window
    while :; do
        window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        if [ -n "$window" ] || (( SECONDS >= deadline )); then
            echo "$window"
            return 0
        fi
        sleep 0.1
    done
}

# Gives the keyboard to the window whose title matches and types the keys.
# The window is found again each time: the window system may have given it
# a new id since (leaving full screen does).
e2e_key() {
    local title=$1 window
    shift
    window=$(e2e_window "$title")
    if [ -z "$window" ]; then
        e2e_fail "no window named $title for the keys $*"
        return 1
    fi
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key "$@"
}

# Waits for the last started program to end, and requires a clean end:
# exit status 0 and no signal. A program still running after E2E_TIMEOUT
# seconds is killed and fails the check.
e2e_wait_exit() {
    local what=$1 deadline=$((SECONDS + E2E_TIMEOUT)) status=0
    while e2e_running "$E2E_PID" && (( SECONDS < deadline )); do
        sleep 0.1
    done
    if e2e_running "$E2E_PID"; then
        e2e_fail "$what: still running after ${E2E_TIMEOUT} s"
        kill "$E2E_PID" 2>/dev/null || true
        wait "$E2E_PID" 2>/dev/null || true
        return 1
    fi
    wait "$E2E_PID" || status=$?
    if [ "$status" -ne 0 ]; then
        local how="exit status $status"
        (( status > 128 )) && how+=" (signal $(kill -l $((status - 128)) 2>/dev/null || echo $((status - 128))))"
        e2e_fail "$what: the program ended with $how"
        e2e_show_log
        return 1
    fi
    e2e_ok "$what"
}

# Checks that a file holds a line, exactly.
e2e_expect_line() {
    local file=$1 line=$2
    if grep -qxF -- "$line" "$file" 2>/dev/null; then
        e2e_ok "$(basename "$file") holds $line"
    else
        e2e_fail "$(basename "$file") lacks $line"
        return 1
    fi
}

# Keeps a copy of a file or folder as it is now, for the failure folder.
e2e_keep() {
    mkdir -p "$E2E_WORK/kept"
    [ -e "$1" ] && cp -R -- "$1" "$E2E_WORK/kept/"
    return 0
}

e2e_end() {
    exit $((E2E_FAILED > 0))
}

# On every way out: stops what the test started and still runs, keeps the
# logs, screenshots and kept files in the failure folder when the test
# failed, and removes the work folder.
e2e_cleanup() {
    local status=$?
    local pid
    for pid in $(jobs -pr); do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null
    if [ "$status" -ne 0 ] || [ "$E2E_FAILED" -gt 0 ]; then
        mkdir -p "$E2E_FAILURES"
        find "$E2E_WORK" -maxdepth 1 -type f \( -name '*.log' -o -name '*.png' \) -exec cp -- {} "$E2E_FAILURES/" \;
        [ -d "$E2E_WORK/kept" ] && cp -R -- "$E2E_WORK/kept/." "$E2E_FAILURES/"
        echo "Screenshots and logs of the failure: $E2E_FAILURES"
    fi
    rm -rf "$E2E_WORK"
}

E2E_TIMEOUT=${E2E_TIMEOUT:-20}
