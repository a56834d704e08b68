#!/usr/bin/env bash
# Reorganises a month of four flat-coloured photos in the sorter: Ctrl+T,
# the blue photo placed first with the place buttons, the green one sent to
# the inbox with its remove button, "&Enregistrer" from the menu; then one
# more change, "&Quitter", and "&Non" to the question. Then the files on disk must be renumbered with their comments, the
# inbox must hold the green photo under its time stamp, and the main window
# must show the month's new first photo. No window manager runs, so the
# main window keeps its design place (5, 8) and the sorter its own.
set -euo pipefail
pellimar=$1
make_album=$2
for tool in xvfb-run xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_album" "$work/source"
album="$work/album"
mkdir -p "$album/2004/02"
cp "$work/source/2003/07/001.jpg" "$album/2004/02/001.jpg"   # red
cp "$work/source/2003/07/002.jpg" "$album/2004/02/002.jpg"   # green
cp "$work/source/2003/12/001.jpg" "$album/2004/02/003.jpg"   # blue
cp "$work/source/2004/01/001.jpg" "$album/2004/02/004.jpg"   # yellow
printf 'Rouge' > "$album/2004/02/001.txt"
printf 'Bleu' > "$album/2004/02/003.txt"
printf 'Jaune' > "$album/2004/02/004.txt"
mkdir -p "$work/config/VELORIN"
printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\VELORIN\\Album]\n"PrWSi"=dword:00000000\n"Info"=dword:00000000\n"DerAnnee"=dword:00000000\n"DerMois"=dword:00000000\n"DerPhoto"=dword:00000000\n' \
    > "$work/config/VELORIN/Album.reg"
export XDG_CONFIG_HOME="$work/config"

cat > "$work/session.sh" <<'SESSION'
set -euo pipefail
pellimar=$1
work=$2
album=$work/album
failures=0

fail() {
    echo "FAIL: $1"
    import -window root "$work/failure-$failures.png" 2>/dev/null || true
    failures=$((failures + 1))
}

# Whether the colour "R G B" is within reach of r g b.
near() {
    local R G B
    read -r R G B <<<"$1"
    (( (R-$2)*(R-$2) + (G-$3)*(G-$3) + (B-$4)*(B-$4) <= 40*40*3 ))
}

screen_pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- | tail -n 1 |
        sed -E 's/.*\(([0-9.]+),([0-9.]+),([0-9.]+).*/\1 \2 \3/' | awk '{printf "%d %d %d", $1, $2, $3}'
}

# The colour in the middle of a photo file.
file_pixel() {
    convert "$1" -gravity center -crop 1x1+0+0 -depth 8 txt:- | tail -n 1 |
        sed -E 's/.*\(([0-9.]+),([0-9.]+),([0-9.]+).*/\1 \2 \3/' | awk '{printf "%d %d %d", $1, $2, $3}'
}

expect_file() {
    local what=$1 file=$2 r=$3 g=$4 b=$5 comment=$6 got
    if [ ! -f "$file" ]; then fail "$what: no file $file"; return; fi
    got=$(file_pixel "$file")
    if near "$got" "$r" "$g" "$b"; then echo "ok: $what is the right photo"; else fail "$what: colour $got"; fi
    local text="${file%.jpg}.txt"
    if [ -z "$comment" ]; then
        if [ -e "$text" ]; then fail "$what: has a comment"; else echo "ok: $what has no comment"; fi
    elif [ "$(cat "$text" 2>/dev/null)" = "$comment" ]; then
        echo "ok: $what has its comment"
    else
        fail "$what: comment is '$(cat "$text" 2>/dev/null)', expected '$comment'"
    fi
}

find_window() {
    local window=""
    for _ in $(seq 50); do
        window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && break
        sleep 0.2
    done
    echo "$window"
}

(cd "$album" && exec "$pellimar") >"$work/pellimar.log" 2>&1 &
pid=$!
main=$(find_window '^Velorin - Pellimar$')
[ -n "$main" ] || { echo "FAIL: no main window"; cat "$work/pellimar.log"; exit 1; }
sleep 1.5
xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key ctrl+t
sorter=$(find_window '^Trieur$')
[ -n "$sorter" ] || { fail "Ctrl+T opened no sorter"; kill "$pid"; exit 1; }
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$sorter")"
# The client area lies under the menu bar; places are the window's design.
left=$X
top=$((Y + HEIGHT - 455))
click() {
    xdotool mousemove $((left + $1)) $((top + $2)) click 1
    sleep 0.7
}
import -window root "$work/sorter-open.png"

click 60 220    # the third slot's photo, blue, becomes current
click 121 11    # placed before the first slot: blue red green yellow
click 121 233   # the third slot's remove button: green goes to the inbox
import -window root "$work/sorter-arranged.png"
xdotool windowfocus --sync "$sorter" 2>/dev/null || true
xdotool key alt+f; sleep 0.5; xdotool key e; sleep 1.5
# Another change, then "&Quitter": the question comes, "&Non" keeps the files.
click 60 130    # the second slot's photo (red) becomes current
click 121 11    # placed first
xdotool key alt+f; sleep 0.5; xdotool key q; sleep 1.5
question=$(find_window '^Pellimar$')
if [ -n "$question" ]; then
    echo "ok: closing asks about the changed month"
    xdotool windowfocus --sync "$question" 2>/dev/null || true
    xdotool key alt+n; sleep 1.5
else
    fail "closing a changed month asked nothing"
fi
if [ -n "$(xdotool search --onlyvisible --name '^Trieur$' 2>/dev/null || true)" ]; then
    fail "the sorter is still open"
fi

month=$album/2004/02
expect_file "001.jpg" "$month/001.jpg" 0 0 255 "Bleu"
expect_file "002.jpg" "$month/002.jpg" 255 0 0 "Rouge"
expect_file "003.jpg" "$month/003.jpg" 255 255 0 "Jaune"
[ ! -e "$month/004.jpg" ] && echo "ok: no 004.jpg" || fail "004.jpg is left"
if ls "$month" | grep -q '~'; then fail "temporary names left: $(ls "$month")"; else echo "ok: no temporary name"; fi
inbox=( "$album/A_Trier/"*.jpg )
if [ ${#inbox[@]} -eq 1 ] && [[ "$(basename "${inbox[0]}")" =~ ^[0-9\ ]{17}\.jpg$ ]]; then
    echo "ok: the inbox holds $(basename "${inbox[0]}")"
    expect_file "the inbox photo" "${inbox[0]}" 0 255 0 ""
else
    fail "the inbox holds: $(ls "$album/A_Trier")"
fi
got=$(screen_pixel 300 250)
if near "$got" 0 0 255; then echo "ok: the main window shows the month's new first photo"; else
    fail "the main window shows $got"; fi

xdotool windowfocus --sync "$main" 2>/dev/null || true
xdotool key Escape
for _ in $(seq 25); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
kill "$pid" 2>/dev/null || true
exit $failures
SESSION

xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/session.sh" "$pellimar" "$work"
