#!/usr/bin/env bash
# The photo commands of the real program under a virtual display, on the
# album's last photo (800 x 600, yellow): Ctrl+C read back from the X
# clipboard; "&E-mail Outlook" handing the photo to a stub xdg-email that
# records what it gets; "&Explorateur Windows" opening the program's folder
# through a stub xdg-open; "&Imprimer..." to a cups-pdf queue of a print
# server started for the test, the PDF read back. A part this machine
# cannot run is skipped, saying why; with nothing run the test is skipped.
set -euo pipefail
pellimar=$(realpath "$1")
make_album=$2
for tool in xvfb-run xdotool import convert xclip; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
cupsd_pid=""
cleanup() {
    [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
"$make_album" "$work/album"
export XDG_CONFIG_HOME="$work/config"
# The program's temporary folder, watched for leftovers.
export program_tmp="$work/tmp"
mkdir -p "$program_tmp"

# Stubs first on the PATH: each records its arguments, one per NUL.
export STUB_DIR="$work/stub"
mkdir -p "$work/bin" "$STUB_DIR"
cat > "$work/bin/xdg-email" <<'STUB'
#!/bin/sh
printf '%s\0' "$@" > "$STUB_DIR/xdg-email.args"
if [ "$1" = --attach ]; then
    cp -- "$2" "$STUB_DIR/attachment"
    stat -c %a "$(dirname -- "$2")" > "$STUB_DIR/folder.mode"
fi
STUB
cat > "$work/bin/xdg-open" <<'STUB'
#!/bin/sh
printf '%s\0' "$@" > "$STUB_DIR/xdg-open.args"
STUB
chmod +x "$work/bin/xdg-email" "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

# A print server of our own: its configuration, the cups-pdf backend's
# included, is bound over /etc/cups in a mount namespace of its own, so
# nothing of the machine's is read or changed. Sets print_skip when it
# cannot run here.
print_skip=""
start_print_server() {
    local tool
    for tool in cupsd lpadmin lpstat unshare pdfinfo pdfimages pdftoppm; do
        command -v "$tool" >/dev/null || { print_skip="$tool is not installed"; return; }
    done
    local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
    [ -x /usr/lib/cups/backend/cups-pdf ] && [ -f "$ppd" ] || { print_skip="cups-pdf is not installed"; return; }
    [ "$(id -u)" -eq 0 ] || { print_skip="the cups-pdf backend and the mount namespace need root"; return; }
    cups="$work/cups"
    mkdir -p "$cups/etc/ppd" "$cups/spool" "$cups/cache" "$cups/state" "$cups/tmp" "$cups/log" "$cups/pdf" \
             "$cups/pdf-spool"
    # The filters run as lp and must reach the spool.
    chmod 0755 "$work" "$cups"
    chmod 1777 "$cups/tmp" "$cups/pdf" "$cups/pdf-spool"
    cat > "$cups/etc/cupsd.conf" <<CONF
Listen $cups/cups.sock
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    cat > "$cups/etc/cups-files.conf" <<CONF
ServerRoot /etc/cups
RequestRoot $cups/spool
CacheDir $cups/cache
StateDir $cups/state
TempDir $cups/tmp
ErrorLog $cups/log/error_log
AccessLog $cups/log/access_log
PageLog $cups/log/page_log
SystemGroup root
CONF
    cat > "$cups/etc/cups-pdf.conf" <<CONF
Out $cups/pdf
AnonDirName $cups/pdf
Spool $cups/pdf-spool
Log $cups/log
Grp root
CONF
    unshare -m --propagation private sh -c \
        'mount --bind "$1" /etc/cups && exec cupsd -f -c /etc/cups/cupsd.conf -s /etc/cups/cups-files.conf' \
        sh "$cups/etc" >"$cups/log/cupsd.out" 2>&1 &
    cupsd_pid=$!
    export CUPS_SERVER="$cups/cups.sock"
    for _ in $(seq 50); do [ -S "$CUPS_SERVER" ] && break; sleep 0.2; done
    if [ ! -S "$CUPS_SERVER" ]; then
        print_skip="the print server did not start: $(tail -n 3 "$cups/log/cupsd.out" | tr '\n' ' ')"
        unset CUPS_SERVER
        return
    fi
    lpadmin -p PellimarPDF -v cups-pdf:/ -P "$ppd" -E 2>/dev/null
    lpadmin -d PellimarPDF
}
start_print_server
export print_skip cups="${cups:-}"

cat > "$work/session.sh" <<'SESSION'
set -euo pipefail
pellimar=$1
work=$2
album=$work/album
failures=0
passed=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; passed=$((passed + 1)); }

# The colour of a pixel of an image file as "R G B".
pixel_of() {
    convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | tail -n 1 |
        sed -E 's/.*\(([0-9.]+),([0-9.]+),([0-9.]+).*/\1 \2 \3/' | awk '{printf "%d %d %d", $1, $2, $3}'
}

# Whether "R G B" is close to r g b.
near() {
    local R G B
    read -r R G B <<<"$1"
    (( (R-$2)*(R-$2) + (G-$3)*(G-$3) + (B-$4)*(B-$4) <= 40*40*3 ))
}

# The recorded arguments of a stub, one a line.
args_of() { tr '\0' '\n' < "$STUB_DIR/$1.args"; }

# Gives a window the keyboard; it may take a moment to appear.
focus() {
    local window=""
    for _ in $(seq 50); do
        window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1 || true)
        [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || { echo "FAIL: no window named $1"; cat "$work/pellimar.log"; exit 1; }
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}

key() {
    focus "$1"
    shift
    for k in "$@"; do xdotool key "$k"; sleep 0.4; done
    sleep 0.6
}

main='^Velorin - Pellimar$'
(cd "$album" && TMPDIR=$program_tmp exec "$pellimar") >"$work/pellimar.log" 2>&1 &
pid=$!
focus "$main"
sleep 1.5

# Copy: the X clipboard holds the photo itself, at its own size.
key "$main" ctrl+c
if xclip -selection clipboard -t image/png -o >"$work/clip.png" 2>/dev/null; then
    size=$(identify -format '%wx%h' "$work/clip.png")
    colour=$(pixel_of "$work/clip.png" 400 300)
    if [ "$size" = 800x600 ] && near "$colour" 255 255 0; then ok "Ctrl+C puts the photo on the clipboard"
    else fail "the clipboard holds a $size picture of colour $colour"; fi
else
    fail "the clipboard holds no picture"
fi

# E-mail: the stub gets --attach and a private copy named year_month_photo.
key "$main" alt+f e Return
focus '^Pellimar$'
mapfile -t mailed < <(args_of xdg-email 2>/dev/null || true)
if [ "${#mailed[@]}" -eq 2 ] && [ "${mailed[0]}" = --attach ] &&
   [[ "${mailed[1]}" =~ ^$program_tmp/pellimar-[A-Za-z0-9]{6}/2004_01_001\.jpg$ ]]; then
    ok "xdg-email gets --attach ${mailed[1]}"
else
    fail "xdg-email got: ${mailed[*]:-nothing}"
fi
if cmp -s "$STUB_DIR/attachment" "$album/2004/01/001.jpg"; then ok "the attachment is the photo"
else fail "the attachment is not the photo"; fi
[ "$(cat "$STUB_DIR/folder.mode" 2>/dev/null)" = 700 ] && ok "its folder is private" ||
    fail "its folder has mode $(cat "$STUB_DIR/folder.mode" 2>/dev/null)"
key '^Pellimar$' Return
left=$(ls -d "$program_tmp"/pellimar-* 2>/dev/null || true)
[ -z "$left" ] && ok "the copy and its folder are gone after the box" || fail "left behind: $left"

# The program's folder, not the album, goes to the desktop's file manager.
key "$main" alt+f e e Return
opened=$(args_of xdg-open 2>/dev/null || true)
decoded=$(printf '%b' "$(sed 's/%/\\x/g' <<<"$opened")")
if [ "$decoded" = "file://$(dirname "$pellimar")" ]; then ok "xdg-open gets the program's folder"
else fail "xdg-open got: ${opened:-nothing}"; fi

# Print to the cups-pdf queue.
if [ -n "$print_skip" ]; then
    echo "SKIP: printing: $print_skip"
else
    key "$main" alt+f i
    key '^Imprimer$' Return
    pdf=""
    for _ in $(seq 600); do
        pdf=$(ls "$cups"/pdf/*.pdf 2>/dev/null | head -n 1 || true)
        [ -n "$pdf" ] && [ -z "$(lpstat -o 2>/dev/null)" ] && break
        sleep 0.2
    done
    if [ -z "$pdf" ]; then
        fail "no PDF came out of the queue"
        tail -n 20 "$cups/log/error_log" || true
    else
        # cups-pdf keeps the parentheses of the PostScript title.
        title=$(pdfinfo "$pdf" | sed -n 's/^Title: *//p' | sed -E 's/^\((.*)\)$/\1/')
        pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
        [ "$title" = "Velorin - Pellimar" ] && [ "$pages" = 1 ] && ok "one page titled $title" ||
            fail "the job is titled '$title' with $pages pages"
        # One image: the photo in its proportions (4:3), filling the A4
        # page's printable area at the queue's 300 dpi (3508 x 2480 at most).
        read -r w h < <(pdfimages -list "$pdf" | awk 'NR > 2 {print $4, $5}')
        if [ -n "${w:-}" ] && (( w * 3 - h * 4 <= 8 && h * 4 - w * 3 <= 8 && w >= 3000 && w <= 3508 )); then
            ok "the photo prints as a $w x $h image"
        else
            fail "the printed image is ${w:-none} x ${h:-none}"
        fi
        pdftoppm -r 20 -png -singlefile "$pdf" "$work/page"
        read -r pw ph < <(identify -format '%w %h\n' "$work/page.png")
        colour=$(pixel_of "$work/page.png" $((pw / 2)) $((ph / 2)))
        near "$colour" 255 255 0 && ok "the page shows the photo" || fail "the page's centre is $colour"
    fi
fi

key "$main" alt+f q
for _ in $(seq 25); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
kill "$pid" 2>/dev/null && fail "Quitter did not end the program"
echo "$passed passed, $failures failed"
[ "$passed" -gt 0 ] || exit 77
exit $failures
SESSION

xvfb-run -a -s "-screen 0 1024x768x24" bash ${E2E_TRACE:+-x} "$work/session.sh" "$pellimar" "$work"
