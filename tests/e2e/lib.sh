# Helpers of the end-to-end tests, sourced by each test script (bash):
# a virtual display of the test's own, programs started and stopped by
# their pid, keys and clicks for a window by its title, checks that wait
# with a timeout (for a screen pixel, a window, any condition), and a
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
# Keys and clicks reach the program in the order sent, each handled after
# the one before; a script waits only where a window must come up first or
# where an effect comes later (a button's shortcut clicks it a moment
# after the key).
#
# A check that fails records a screenshot and returns 1, which ends a
# script run under `set -e`. E2E_FAILURES names the failure folder (the
# build folder's tests/e2e/failures/NAME when run by CTest); it is emptied
# at the start and filled only when the test fails. E2E_TIMEOUT is the
# longest wait in seconds (default 20; `E2E_TIMEOUT=120 e2e_wait_until ...`
# for one longer wait), E2E_EXIT_TIMEOUT the one for the program's end.
# Messages go to stdout and to the kept transcript.

. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

E2E_WORK=""
E2E_FAILED=0
E2E_PASSED=0
E2E_SKIPPED=0
E2E_SEEN=""
E2E_FOUND=""
E2E_PID=""
E2E_LOG=""
E2E_SHOTS=0

e2e_say() {
    echo "$*"
    [ -n "$E2E_WORK" ] && echo "$*" >>"$E2E_WORK/transcript.log"
    return 0
}

e2e_ok() {
    E2E_PASSED=$((E2E_PASSED + 1))
    e2e_say "ok: $*"
}

# A part of the test that cannot run on this machine, and why.
e2e_skip() {
    E2E_SKIPPED=$((E2E_SKIPPED + 1))
    e2e_say "SKIP: $*"
}

# A check on the spot: ok when the command succeeds, else a failure.
e2e_check() {
    local what=$1
    shift
    if "$@"; then
        e2e_ok "$what"
    else
        e2e_fail "$what"
        return 1
    fi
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

# Skips the test without its tools (Xvfb, xdotool, the X utilities,
# ImageMagick), makes the work folder (E2E_WORK), points the settings
# there (XDG_CONFIG_HOME, never the user's own) and starts a display of
# 1024 x 768 with no window manager.
e2e_begin() {
    local name=$1 tool
    for tool in Xvfb xdpyinfo flock xdotool xwininfo xprop import convert; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    done
    E2E_FAILURES=${E2E_FAILURES:-$PWD/e2e-failures/$name}
    rm -rf "$E2E_FAILURES"
    E2E_WORK=$(mktemp -d)
    trap e2e_cleanup EXIT
    export XDG_CONFIG_HOME="$E2E_WORK/config"

    if ! start_xvfb "$E2E_WORK" 1024x768x24; then
        e2e_say "FAIL: the virtual display did not start"
        E2E_FAILED=$((E2E_FAILED + 1))
        exit 1
    fi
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

# Reads the one pixel of ImageMagick's text output as "R G B" (0 to 255).
e2e_rgb() {
    tail -n 1 | sed -E 's/.*\(([0-9.]+),([0-9.]+),([0-9.]+).*/\1 \2 \3/' | awk '{printf "%d %d %d", $1, $2, $3}'
}

# The colour of one screen pixel as "R G B".
e2e_pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | e2e_rgb
}

# The colour of one pixel of an image file as "R G B": at X Y, or in the
# middle without them.
e2e_file_pixel() {
    local where=(-gravity center -crop 1x1+0+0)
    [ $# -ge 3 ] && where=(-crop "1x1+$2+$3")
    convert "$1" "${where[@]}" -depth 8 txt:- 2>/dev/null | e2e_rgb
}

# A digest of what a screen area shows: X Y WIDTH HEIGHT.
e2e_area() {
    import -window root -crop "${3}x${4}+$1+$2" -depth 8 rgb:- 2>/dev/null | md5sum
}

# Whether a screen area shows something else than the digest BEFORE.
e2e_area_changed() {
    local before=$1
    shift
    [ "$(e2e_area "$@")" != "$before" ]
}

# Whether the colour "R G B" is close to r g b.
e2e_near() {
    local R G B
    read -r R G B <<<"$1"
    [ -n "$B" ] && (( (R-$2)*(R-$2) + (G-$3)*(G-$3) + (B-$4)*(B-$4) <= 40*40*3 ))
}

# Runs the command every 0.1 s until it succeeds (0), E2E_TIMEOUT seconds
# pass (1) or the last started program ends (2).
e2e_poll() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until "$@"; do
        (( SECONDS >= deadline )) && return 1
        if [ -n "$E2E_PID" ] && ! e2e_running "$E2E_PID"; then
            # It may have ended just after the command looked: ask once more.
            "$@" && return 0
            return 2
        fi
        sleep 0.1
    done
    return 0
}

# Waits until the command succeeds: a passed check, or a failed one after
# E2E_TIMEOUT seconds or at once when the last started program ended. The
# command may say in E2E_SEEN what it saw, for the failure message.
e2e_wait_until() {
    local what=$1 status=0
    shift
    E2E_SEEN=""
    e2e_poll "$@" || status=$?
    case $status in
        0) e2e_ok "$what" ;;
        1) e2e_fail "$what${E2E_SEEN:+: $E2E_SEEN} after ${E2E_TIMEOUT} s" ;;
        *) e2e_fail "$what: the program ended"
           e2e_show_log ;;
    esac
    return $((status > 0))
}

e2e_screen_shows() {
    local got
    got=$(e2e_pixel "$1" "$2")
    E2E_SEEN="pixel $1,$2 is ${got:-unreadable}, expected $3 $4 $5"
    e2e_near "$got" "$3" "$4" "$5"
}

# Waits until the pixel at X Y is close to R G B.
e2e_wait_pixel() {
    local what=$1
    shift
    e2e_wait_until "$what" e2e_screen_shows "$@"
}

# Whether a window whose title matches the regular expression is shown;
# its id in E2E_FOUND.
e2e_found_window() {
    E2E_FOUND=$(e2e_find_window "$1")
    [ -n "$E2E_FOUND" ]
}

# The program's windows on the screen: visible, top level, and not a
# menu, a drop-down list or a tip, which the window system does not manage
# (override-redirect) and which take the program's name as their title.
e2e_find_window() {
    local window
    for window in $(xdotool search --onlyvisible --maxdepth 1 --name "$1" 2>/dev/null); do
        e2e_is_popup "$window" || { echo "$window"; return 0; }
    done
}

e2e_is_popup() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Override Redirect State: yes'
}

e2e_no_window() {
    [ -z "$(e2e_find_window "$1")" ]
}

# No menu or drop-down list open; tips do not count.
e2e_no_popup() {
    local window
    for window in $(xdotool search --onlyvisible --maxdepth 1 --name '' 2>/dev/null); do
        if e2e_is_popup "$window" && ! xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _TOOLTIP; then
            return 1
        fi
    done
}

# Waits until no visible window's title matches.
e2e_wait_gone() {
    e2e_wait_until "$1" e2e_no_window "$2"
}

# Where the window whose title matches is on the screen, waited for: sets
# E2E_X, E2E_Y, E2E_WIDTH and E2E_HEIGHT; a failed check when there is none.
e2e_geometry() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    e2e_ready "$1" "its place" || return 1
    eval "$(xdotool getwindowgeometry --shell "$E2E_FOUND")"
    E2E_X=$X E2E_Y=$Y E2E_WIDTH=$WIDTH E2E_HEIGHT=$HEIGHT
}

# Gives the keyboard to the window whose title matches, once no menu or
# drop-down list is open. The window is found again each time: the window
# system may have given it a new id since (leaving full screen does).
e2e_focus() {
    e2e_ready "$1" "${2:-the keyboard}" || return 1
    xdotool windowfocus --sync "$E2E_FOUND" 2>/dev/null || true
}

# Gives the keyboard to the window whose title matches and types the keys.
# Keys that open a menu and pick from it go in one call, since the next
# call waits for the menu to close.
e2e_key() {
    local title=$1
    shift
    e2e_focus "$title" "the keys $*" && xdotool key "$@"
}

# Clicks at X Y of the window whose title matches, in its own coordinates,
# once no menu or drop-down list is open.
e2e_click() {
    e2e_ready "$1" "a click at $2,$3" || return 1
    xdotool mousemove --window "$E2E_FOUND" "$2" "$3" click 1
}

# Waits until no menu or list is open and the window whose title matches
# is shown, its id in E2E_FOUND; a failed check, naming the input meant for
# it, when not. While a menu or list is open it holds the keyboard and the
# pointer: input sent as it closes would reach it and be lost.
e2e_ready() {
    if ! e2e_poll e2e_no_popup; then
        e2e_fail "a menu or list stayed open: nowhere for $2"
        return 1
    fi
    if ! e2e_poll e2e_found_window "$1"; then
        e2e_fail "no window named $1 for $2"
        return 1
    fi
}

# Waits for the last started program to end, and requires a clean end:
# exit status 0 and no signal. A program still running after
# E2E_EXIT_TIMEOUT seconds (default 60: closing syncs the settings to
# disk, which a busy disk makes slow) fails the check and is killed, its
# threads' stacks kept where gdb is installed.
e2e_wait_exit() {
    local what=$1 status=0 started=$SECONDS
    if ! E2E_TIMEOUT=$E2E_EXIT_TIMEOUT e2e_poll e2e_ended; then
        e2e_fail "$what: still running after ${E2E_EXIT_TIMEOUT} s"
        if command -v gdb >/dev/null; then
            gdb -p "$E2E_PID" -batch -ex 'thread apply all bt' >"$E2E_WORK/stacks.log" 2>&1 || true
        fi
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
    # Later waits need no program running.
    E2E_PID=""
    e2e_ok "$what (in $((SECONDS - started)) s)"
}

e2e_ended() {
    ! e2e_running "$E2E_PID"
}

# Checks that a file holds a line, exactly.
e2e_expect_line() {
    e2e_check "$(basename "$1") holds $2" grep -qxF -- "$2" "$1"
}

# Keeps a copy of a file or folder as it is now, for the failure folder.
e2e_keep() {
    mkdir -p "$E2E_WORK/kept"
    [ -e "$1" ] && cp -R -- "$1" "$E2E_WORK/kept/"
    return 0
}

# Exits 1 when a check failed, 77 (skipped) when every part was skipped
# and nothing was checked, else 0.
e2e_end() {
    (( E2E_FAILED > 0 )) && exit 1
    (( E2E_PASSED == 0 && E2E_SKIPPED > 0 )) && exit 77
    exit 0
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
E2E_EXIT_TIMEOUT=${E2E_EXIT_TIMEOUT:-60}
