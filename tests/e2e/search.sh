#!/usr/bin/env bash
# Finds a photo by a word of its comment: Ctrl+F opens the search window,
# « &Recharge Base données » rebuilds the index, "Mer" is chosen and added,
# Enter runs the search, the first result is selected and « &Afficher »
# shows it; a pixel of the main window must then be that photo's colour.
# Escape closes the program, which must end cleanly and leave base.alb
# holding the index. No window manager runs, so the main window keeps its
# design place (5, 8) and the search window sits at the centre of the screen.
set -euo pipefail
pellimar=$1
make_album=$2
for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_album" "$work/album"
# Comments in Windows-1252 (\xe0 is "à"); two photos share "Mer".
printf 'Vacances rouge' >"$work/album/2003/07/001.txt"
printf 'Vacances vert\r\nle pr\xe9' >"$work/album/2003/07/002.txt"
printf 'Mer bleue \xe0 Noirmoutier' >"$work/album/2003/12/001.txt"
printf 'Mer jaune, soleil' >"$work/album/2004/01/001.txt"
export XDG_CONFIG_HOME="$work/config"

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
pellimar=$1
work=$2
keep=$3
failures=0

# The colour of one screen pixel as "R G B" (0 to 255).
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- | tail -n 1 |
        sed -E 's/.*\(([0-9.]+),([0-9.]+),([0-9.]+).*/\1 \2 \3/' | awk '{printf "%d %d %d", $1, $2, $3}'
}

near() {
    local r=$1 g=$2 b=$3 R G B
    read -r R G B <<<"$4"
    (( (R-r)*(R-r) + (G-g)*(G-g) + (B-b)*(B-b) <= 40*40*3 ))
}

fail() {
    echo "FAIL: $1"
    import -window root "$keep/search-failure-$failures.png" || true
    failures=$((failures + 1))
}

# Waits up to 10 s for the pixel at x y to come close to r g b.
expect_pixel() {
    local what=$1 x=$2 y=$3 got=""
    for _ in $(seq 50); do
        got=$(pixel "$x" "$y")
        if near "$4" "$5" "$6" "$got"; then echo "ok: $what"; return; fi
        sleep 0.2
    done
    fail "$what: pixel $x,$y is $got, expected $4 $5 $6"
}

# The visible window of that title, waited for.
window() {
    local found=""
    for _ in $(seq 50); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        [ -n "$found" ] && { echo "$found"; return; }
        sleep 0.2
    done
    echo "FAIL: no window '$1'" >&2
    cat "$work/pellimar.log" >&2
    exit 1
}

focus() {
    xdotool windowfocus --sync "$1" 2>/dev/null || true
}

# Clicks at a place of a window, in its own coordinates.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.5
}

(cd "$work/album" && exec "$pellimar") >"$work/pellimar.log" 2>&1 &
pid=$!
main=$(window '^Velorin - Pellimar$')
inside_x=300 inside_y=250
expect_pixel "the program starts on the last photo" $inside_x $inside_y 255 255 0

focus "$main"
xdotool key ctrl+f
search=$(window '^Chercheur$')
focus "$search"
click "$search" 236 92                      # « &Recharge Base données »
click "$search" 300 58                      # the keyword list opens
xdotool type --delay 100 "Mer"
xdotool key Return
sleep 0.5
xdotool key alt+a                           # « &Ajouter »
sleep 0.5
xdotool key Return                          # « &OK »
sleep 0.5
click "$search" 60 144                      # the first result: 2003\12\001.jpg
click "$search" 400 149                     # « &Afficher »
expect_pixel "« Afficher » shows the blue photo found by Mer" $inside_x $inside_y 0 0 255
if xdotool search --onlyvisible --name '^Chercheur$' >/dev/null 2>&1; then
    fail "the search window is still open"
fi

focus "$main"
xdotool key Escape
status=0
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$pid" 2>/dev/null; then
    fail "Escape did not close the program"
    kill "$pid"
fi
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"

base="$work/album/base.alb"
if [ ! -f "$base" ]; then
    fail "no base.alb after the program closed"
else
    for expected in '^4\r$' '^2003\\12\\001\.jpg\r$' '^Mer\r$' '^Noirmoutier\r$' '^pr\xe9\r$'; do
        if LC_ALL=C grep -qaP "$expected" "$base"; then echo "ok: base.alb holds $expected"; else
            fail "base.alb lacks $expected"; cat -A "$base"; fi
    done
    mer=$(LC_ALL=C grep -aA1 -P '^Mer\r$' "$base" | tail -n 1 | tr -d '\r')
    [ "$mer" = 2 ] && echo "ok: two photos have Mer" || fail "Mer has $mer photos"
fi
exit $failures
SESSION

keep=$PWD
xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/session.sh" "$pellimar" "$work" "$keep"
