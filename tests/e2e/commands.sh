#!/usr/bin/env bash
# The photo commands of the real program under a virtual display, on the
# album's last photo (800 x 600, yellow): Ctrl+C read back from the X
# clipboard; "&E-mail Outlook" handing the photo to a stub xdg-email that
# records what it gets; "&Explorateur Windows" opening the program's folder
# through a stub xdg-open, and a failing one said in a box, for it and for
# the About window's web link; "&Imprimer..." to a cups-pdf queue of a print
# server started for the test, the PDF read back; "&Quitter" ending the
# program cleanly. A part this machine cannot run is skipped, saying why.
#   commands.sh PELLIMAR E2E_ALBUM
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
pellimar=$(realpath "$1")
make_album=$2

e2e_begin commands
album="$E2E_WORK/album"
"$make_album" "$album"
# A file named as a photo that is no JPEG, just before the last photo.
echo "Ceci n'est pas une photo" > "$album/2003/12/002.jpg"
# The program's temporary folder, watched for leftovers.
program_tmp="$E2E_WORK/tmp"
mkdir -p "$program_tmp"

# Stubs first on the PATH: each records its arguments, one per NUL.
export STUB_DIR="$E2E_WORK/stub"
mkdir -p "$E2E_WORK/bin" "$STUB_DIR"
cat > "$E2E_WORK/bin/xdg-email" <<'STUB'
#!/bin/sh
printf '%s\0' "$@" > "$STUB_DIR/xdg-email.args"
if [ "$1" = --attach ]; then
    cp -- "$2" "$STUB_DIR/attachment"
    stat -c %a "$(dirname -- "$2")" > "$STUB_DIR/folder.mode"
fi
STUB
cat > "$E2E_WORK/bin/xdg-open" <<'STUB'
#!/bin/sh
printf '%s\0' "$@" > "$STUB_DIR/xdg-open.args"
STUB
chmod +x "$E2E_WORK/bin/xdg-email" "$E2E_WORK/bin/xdg-open"
export PATH="$E2E_WORK/bin:$PATH"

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
    cups="$E2E_WORK/cups"
    # The backend's log goes with the files kept when the test fails.
    local pdf_log="$E2E_WORK/kept/cups-pdf"
    mkdir -p "$cups/etc/ppd" "$cups/spool" "$cups/cache" "$cups/state" "$cups/tmp" "$cups/pdf" "$cups/pdf-spool" \
             "$pdf_log"
    # The filters run as lp and must reach the spool.
    chmod 0755 "$E2E_WORK" "$cups"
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
ErrorLog $E2E_WORK/cups-error.log
AccessLog $E2E_WORK/cups-access.log
PageLog $E2E_WORK/cups-page.log
SystemGroup root
CONF
    cat > "$cups/etc/cups-pdf.conf" <<CONF
Out $cups/pdf
AnonDirName $cups/pdf
Spool $cups/pdf-spool
Log $pdf_log
Grp root
CONF
    unshare -m --propagation private sh -c \
        'mount --bind "$1" /etc/cups && exec cupsd -f -c /etc/cups/cupsd.conf -s /etc/cups/cups-files.conf' \
        sh "$cups/etc" >"$E2E_WORK/cupsd.log" 2>&1 &
    export CUPS_SERVER="$cups/cups.sock"
    if ! e2e_poll test -S "$CUPS_SERVER"; then
        print_skip="the print server did not start: $(tail -n 3 "$E2E_WORK/cupsd.log" | tr '\n' ' ')"
        unset CUPS_SERVER
        return
    fi
    lpadmin -p PellimarPDF -v cups-pdf:/ -P "$ppd" -E 2>/dev/null
    lpadmin -d PellimarPDF
}
start_print_server

main='^Velorin - Pellimar$'
box='^Pellimar$'

# The recorded arguments of a stub, one a line.
args_of() { tr '\0' '\n' < "$STUB_DIR/$1.args"; }

# The clipboard holds the photo itself, at its own size.
clipboard_holds_photo() {
    xclip -selection clipboard -t image/png -o >"$E2E_WORK/clip.png" 2>/dev/null || { E2E_SEEN="no picture"; return 1; }
    local size colour
    size=$(identify -format '%wx%h' "$E2E_WORK/clip.png")
    colour=$(e2e_file_pixel "$E2E_WORK/clip.png" 400 300)
    E2E_SEEN="a $size picture of colour $colour"
    [ "$size" = 800x600 ] && e2e_near "$colour" 255 255 0
}

mailed_as_expected() {
    local mailed
    mapfile -t mailed < <(args_of xdg-email 2>/dev/null || true)
    E2E_SEEN="xdg-email got: ${mailed[*]:-nothing}"
    [ "${#mailed[@]}" -eq 2 ] && [ "${mailed[0]}" = --attach ] &&
        [[ "${mailed[1]}" =~ ^$program_tmp/pellimar-[A-Za-z0-9]{6}/2004_01_001\.jpg$ ]]
}

no_copy_left() {
    E2E_SEEN="left behind: $(ls -d "$program_tmp"/pellimar-* 2>/dev/null || true)"
    ! compgen -G "$program_tmp/pellimar-*" >/dev/null
}

# xdg-open got the program's folder, as a file address.
opened_program_folder() {
    local opened decoded
    opened=$(args_of xdg-open 2>/dev/null || true)
    decoded=$(printf '%b' "$(sed 's/%/\\x/g' <<<"$opened")")
    E2E_SEEN="xdg-open got: ${opened:-nothing}"
    [ "$decoded" = "file://$(dirname "$pellimar")" ]
}

# The PDF files the queue has written.
pdf_count() { find "$cups/pdf" -name '*.pdf' | wc -l; }

# The read error's box, or the print dialog (answered, as a user would).
box_or_print_dialog() {
    e2e_found_window "$box" && return 0
    e2e_found_window '^Imprimer$' || return 1
    E2E_SEEN="the print dialog was shown and answered"
    e2e_key '^Imprimer$' Return
    return 1
}

# No job waits in the queue and no PDF came after the first.
no_second_job() {
    E2E_SEEN="$(pdf_count) PDF files, queue: $(lpstat -o 2>/dev/null | tr '\n' ' ')"
    [ "$(pdf_count)" -eq 1 ] && [ -z "$(lpstat -o 2>/dev/null)" ]
}

# The queue has printed its job to a PDF.
printed() {
    pdf=$(ls "$cups"/pdf/*.pdf 2>/dev/null | head -n 1 || true)
    [ -n "$pdf" ] && [ -z "$(lpstat -o 2>/dev/null)" ]
}

# One image: the photo in its proportions (4:3), filling the A4 page's
# printable area at the queue's 300 dpi (3508 x 2480 at most).
prints_in_proportion() {
    [ -n "${w:-}" ] && (( w * 3 - h * 4 <= 8 && h * 4 - w * 3 <= 8 && w >= 3000 && w <= 3508 ))
}

# A read-only disk for the copies, in a mount namespace of the program's
# own (root only); elsewhere that part is skipped.
readonly_dir="$E2E_WORK/readonly"
mkdir -p "$readonly_dir"
if [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null; then
    e2e_start pellimar "$album" unshare -m --propagation private sh -c \
        'mount --bind "$1" "$1" && mount -o remount,ro,bind "$1" && shift && exec "$@"' \
        sh "$readonly_dir" env TMPDIR="$program_tmp" "$pellimar"
else
    readonly_dir=""
    e2e_start pellimar "$album" env TMPDIR="$program_tmp" "$pellimar"
fi
e2e_wait_pixel "the program starts on the last photo" 300 250 255 255 0

e2e_key "$main" ctrl+c
e2e_wait_until "Ctrl+C puts the photo on the clipboard" clipboard_holds_photo

# E-mail: the stub gets --attach and a private copy named year_month_photo,
# gone once the box that follows is closed.
e2e_key "$main" alt+f e Return
e2e_wait_until "« E-mail Outlook » says the photo is sent" e2e_found_window "$box"
e2e_check "xdg-email gets --attach and the copy" mailed_as_expected
e2e_check "the attachment is the photo" cmp -s "$STUB_DIR/attachment" "$album/2004/01/001.jpg"
e2e_check "its folder is private" test "$(cat "$STUB_DIR/folder.mode" 2>/dev/null)" = 700
e2e_key "$box" Return
e2e_wait_until "the copy and its folder are gone after the box" no_copy_left

# Save a copy that cannot be written: a box says why, nothing is left.
# The name is pasted: xdotool types a letter the keyboard lacks by mapping
# it onto a spare key for a moment, which a busy program reads too late.
save_copy_as() {
    e2e_key "$main" alt+f r
    e2e_wait_until "the save dialog opens" e2e_found_window '^Copie de la Photo$'
    printf %s "$1" | xclip -selection clipboard -i
    e2e_key '^Copie de la Photo$' ctrl+a ctrl+v Return
}
mkdir -p "$E2E_WORK/copies"
save_copy_as "$E2E_WORK/copies/Łódź"
e2e_wait_until "a name outside Windows-1252 is said in a box" e2e_found_window "$box"
e2e_key "$box" Return
e2e_wait_gone "its box closes" "$box"
e2e_check "nothing is written for it" test -z "$(ls -A "$E2E_WORK/copies")"
if [ -n "$readonly_dir" ]; then
    save_copy_as "$readonly_dir/copie"
    e2e_wait_until "a read-only disk is said in a box" e2e_found_window "$box"
    e2e_screenshot save-read-only
    e2e_key "$box" Return
    e2e_wait_gone "its box closes" "$box"
    e2e_check "nothing is written on it" test -z "$(ls -A "$readonly_dir")"
else
    e2e_skip "a copy on a read-only disk: the mount namespace needs root"
fi

# The program's folder, not the album, goes to the desktop's file manager.
e2e_key "$main" alt+f e e Return
e2e_wait_until "xdg-open gets the program's folder" opened_program_folder
# An opener that fails (xdg-open's 4: the program it found failed) is said.
printf '#!/bin/sh\nexit 4\n' > "$E2E_WORK/bin/xdg-open"
e2e_key "$main" alt+f e e Return
e2e_wait_until "a failing xdg-open is said in a box" e2e_found_window "$box"
e2e_screenshot opener-failed
e2e_key "$box" Return
e2e_wait_gone "its box closes" "$box"
# So is the About window's web link that it cannot open; the window stays.
about='^Velorin - A Propos\.\.\.$'
# Alt+A opens « Album »: « Aide » is the one left of « Fichier ».
e2e_key "$main" alt+f Left a
e2e_wait_until "the About window opens" e2e_found_window "$about"
e2e_click "$about" 130 78
e2e_wait_until "its web link that xdg-open cannot open is said in a box" e2e_found_window "$box"
e2e_screenshot about-link-failed
e2e_key "$box" Return
e2e_wait_gone "its box closes" "$box"
e2e_key "$about" Return
e2e_wait_gone "OK closes the About window" "$about"

if [ -n "$print_skip" ]; then
    e2e_skip "printing: $print_skip"
else
    e2e_key "$main" alt+f i
    e2e_key '^Imprimer$' Return
    E2E_TIMEOUT=120 e2e_wait_until "the job comes out of the queue as a PDF" printed
    # cups-pdf keeps the parentheses of the PostScript title.
    title=$(pdfinfo "$pdf" | sed -n 's/^Title: *//p' | sed -E 's/^\((.*)\)$/\1/')
    pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
    e2e_check "the job is titled Velorin - Pellimar (it is titled '$title')" test "$title" = "Velorin - Pellimar"
    e2e_check "the job is one page (it has $pages)" test "$pages" = 1
    read -r w h < <(pdfimages -list "$pdf" | awk 'NR > 2 {print $4, $5}')
    e2e_check "the photo prints as one image in its proportions (${w:-none} x ${h:-none})" prints_in_proportion
    pdftoppm -r 20 -png -singlefile "$pdf" "$E2E_WORK/page"
    read -r pw ph < <(identify -format '%w %h\n' "$E2E_WORK/page.png")
    colour=$(e2e_file_pixel "$E2E_WORK/page.png" $((pw / 2)) $((ph / 2)))
    e2e_check "the page shows the photo (its centre is $colour)" e2e_near "$colour" 255 255 0

    # The photo before, which is no JPEG: its error, then printing it says
    # it again and no job starts (a begun job prints its page blank).
    e2e_key "$main" Left
    e2e_wait_until "the photo that is no JPEG reports its error" e2e_found_window "$box"
    e2e_key "$box" Return
    e2e_wait_gone "its box closes" "$box"
    e2e_key "$main" alt+f i
    E2E_TIMEOUT=10 e2e_wait_until "printing it reports the error, not the print dialog" box_or_print_dialog
    e2e_screenshot print-undecodable
    e2e_key "$box" Return
    # A job sent by mistake would reach the queue within these seconds.
    sleep 3
    E2E_TIMEOUT=30 e2e_wait_until "no job is sent for it" no_second_job
fi

e2e_key "$main" alt+f q
e2e_wait_exit "« Quitter » ends the program cleanly"
e2e_end
