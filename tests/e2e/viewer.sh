#!/usr/bin/env bash
# Browses a four-photo album with the keyboard: Left, Left, Space, Enter for
# full screen, Escape twice; checks the photo on screen after each step,
# the settings written at close, and that a second start shows the last
# photo again. No window manager runs, so the window keeps its design place
# (5, 8) and size (727 x 514), and pixel positions are known.
set -euo pipefail
pellimar=$1
make_album=$2
for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_album" "$work/album"
export XDG_CONFIG_HOME="$work/config"

cat > "$work/session.sh" <<'SESSION'
set -euo pipefail
pellimar=$1
work=$2
failures=0

# The colour of one screen pixel as "R G B" (0 to 255).
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- | tail -n 1 |
        sed -E 's/.*\(([0-9.]+),([0-9.]+),([0-9.]+).*/\1 \2 \3/' | awk '{printf "%d %d %d", $1, $2, $3}'
}

# Checks that the pixel at x y is close to the colour r g b.
expect() {
    local what=$1 x=$2 y=$3 r=$4 g=$5 b=$6 got
    got=$(pixel "$x" "$y")
    read -r R G B <<<"$got"
    if (( (R-r)*(R-r) + (G-g)*(G-g) + (B-b)*(B-b) > 40*40*3 )); then
        echo "FAIL: $what: pixel $x,$y is $got, expected $r $g $b"
        import -window root "$work/failure-$failures.png" || true
        failures=$((failures + 1))
    else
        echo "ok: $what"
    fi
}

# Gives the main window the keyboard; the window system may have given it
# a new window since the last look (full screen), so it is found each time.
focus_main() {
    local window=""
    for _ in $(seq 50); do
        window=$(xdotool search --onlyvisible --name '^Velorin - Pellimar$' 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || { echo "FAIL: no main window"; cat "$work/pellimar.log"; exit 1; }
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}

start() {
    (cd "$work/album" && exec "$pellimar") >"$work/pellimar.log" 2>&1 &
    pid=$!
    focus_main
    sleep 1.5
}

key() {
    focus_main
    xdotool key "$1"
    sleep 1
}

# Inside the photo below the menu bar, and at the very top (menu bar or,
# in full screen, photo).
inside_x=300 inside_y=250
top_x=300 top_y=12

start
expect "first start shows the last photo" $inside_x $inside_y 255 255 0
key Left
expect "Left shows the photo before, across the year" $inside_x $inside_y 0 0 255
key Left
expect "Left again, across the month" $inside_x $inside_y 0 255 0
key space
expect "Space shows the next photo" $inside_x $inside_y 0 0 255
key Return
expect "full screen puts the photo at the top" $top_x $top_y 0 0 255
key Escape
expect "Escape leaves full screen" $inside_x $inside_y 0 0 255
key Escape
for _ in $(seq 25); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the second Escape did not close the program"
    kill "$pid"
    failures=$((failures + 1))
fi

settings="$work/config/VELORIN/Album.reg"
for line in '"DerAnnee"=dword:00000000' '"DerMois"=dword:00000001' '"DerPhoto"=dword:00000000' '"PrZoom"=dword:00000003'; do
    if grep -qF "$line" "$settings"; then echo "ok: settings hold $line"; else
        echo "FAIL: settings lack $line"; cat "$settings"; failures=$((failures + 1)); fi
done

start
expect "second start shows the last photo viewed" $inside_x $inside_y 0 0 255
key Escape
wait "$pid" || true
exit $failures
SESSION

xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/session.sh" "$pellimar" "$work"
