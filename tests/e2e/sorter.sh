#!/usr/bin/env bash
# Reorganises a month of four flat-coloured photos in the sorter: Ctrl+T,
# the blue photo placed first with the place buttons, the green one sent to
# the inbox with its remove button, "&Enregistrer" from the menu; then one
# more change, "&Quitter", and "&Non" to the question. Then the files on
# disk must be renumbered with their comments, the inbox must hold the
# green photo under its time stamp, the main window must show the month's
# new first photo, and the program must end cleanly. No window manager
# runs, so the main window keeps its design place (5, 8) and the sorter
# sits at the centre of the screen.
#   sorter.sh PELLIMAR E2E_ALBUM
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
pellimar=$1
make_album=$2

e2e_begin sorter
"$make_album" "$E2E_WORK/source"
album="$E2E_WORK/album"
month="$album/2004/02"
mkdir -p "$month"
cp "$E2E_WORK/source/2003/07/001.jpg" "$month/001.jpg"   # red
cp "$E2E_WORK/source/2003/07/002.jpg" "$month/002.jpg"   # green
cp "$E2E_WORK/source/2003/12/001.jpg" "$month/003.jpg"   # blue
cp "$E2E_WORK/source/2004/01/001.jpg" "$month/004.jpg"   # yellow
printf 'Rouge' > "$month/001.txt"
printf 'Bleu' > "$month/003.txt"
printf 'Jaune' > "$month/004.txt"
mkdir -p "$XDG_CONFIG_HOME/VELORIN"
printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\VELORIN\\Album]\n"PrWSi"=dword:00000000\n"Info"=dword:00000000\n"DerAnnee"=dword:00000000\n"DerMois"=dword:00000000\n"DerPhoto"=dword:00000000\n' \
    > "$XDG_CONFIG_HOME/VELORIN/Album.reg"
main='^Velorin - Pellimar$'
sorter='^Trieur$'
red=(255 0 0) green=(0 255 0) blue=(0 0 255) yellow=(255 255 0)

# Checks a photo file by its colour, and its comment ("" for none).
expect_photo() {
    local file=$1 r=$2 g=$3 b=$4 comment=$5 name=${1#"$album/"} colour
    local text="${file%.jpg}.txt"
    colour=$(e2e_file_pixel "$file")
    e2e_check "$name is the photo $r $g $b (it is ${colour:-unreadable})" e2e_near "$colour" "$r" "$g" "$b"
    if [ -z "$comment" ]; then
        e2e_check "$name has no comment" test ! -e "$text"
    else
        e2e_check "$name has its comment $comment" test "$(cat "$text" 2>/dev/null)" = "$comment"
    fi
}

no_temporary_name() {
    ! ls "$month" | grep -q '~'
}

# The month saved: renumbered, a photo in the inbox.
saved() {
    [ ! -e "$month/004.jpg" ] && no_temporary_name && compgen -G "$album/A_Trier/*.jpg" >/dev/null
}

# The inbox holds one photo, under a time stamp such as "2004 3 9 8 5 7 42".
one_stamped_photo() {
    [ ${#inbox[@]} -eq 1 ] && [[ "$(basename "${inbox[0]}")" =~ ^[0-9\ ]{17}\.jpg$ ]]
}

e2e_start pellimar "$album" "$pellimar"
e2e_wait_pixel "the program starts on the month's first photo" 300 250 "${red[@]}"
e2e_key "$main" ctrl+t
# Places in the sorter's client area, below its menu bar: the middle of a
# slot of the strip, of a slot's place and remove buttons, of the preview.
e2e_geometry "$sorter"
menu=$((E2E_HEIGHT - 455))
slot() { echo $((E2E_X + 62)) $((E2E_Y + menu + 16 + 88 * $1 + 42)); }
preview=($((E2E_X + 266)) $((E2E_Y + menu + 121)))
click() { e2e_click "$sorter" "$1" $((menu + $2)); }

e2e_wait_pixel "Ctrl+T opens the sorter on the month" $(slot 2) "${blue[@]}"
click 60 220    # the third slot's photo, blue, becomes current
e2e_wait_pixel "a click on a photo shows it large" "${preview[@]}" "${blue[@]}"
click 121 11    # placed before the first slot: blue red green yellow
e2e_wait_pixel "the place button puts it first" $(slot 0) "${blue[@]}"
click 121 233   # the third slot's remove button: green goes to the inbox
e2e_wait_pixel "the remove button takes the green photo out" $(slot 2) "${yellow[@]}"
e2e_key "$sorter" alt+f e
e2e_wait_until "« Enregistrer » saves the month" saved

# Another change, then "&Quitter": the question comes, "&Non" keeps the files.
click 60 130    # the second slot's photo (red) becomes current
e2e_wait_pixel "the red photo shows large" "${preview[@]}" "${red[@]}"
click 121 11    # placed first
e2e_wait_pixel "and goes first" $(slot 0) "${red[@]}"
e2e_key "$sorter" alt+f q
e2e_wait_until "closing asks about the changed month" e2e_found_window '^Pellimar$'
e2e_key '^Pellimar$' alt+n
e2e_wait_gone "« Non » closes the sorter" "$sorter"

e2e_keep "$album"
expect_photo "$month/001.jpg" "${blue[@]}" "Bleu"
expect_photo "$month/002.jpg" "${red[@]}" "Rouge"
expect_photo "$month/003.jpg" "${yellow[@]}" "Jaune"
e2e_check "no 004.jpg is left" test ! -e "$month/004.jpg"
e2e_check "no temporary name is left" no_temporary_name
inbox=("$album/A_Trier/"*.jpg)
e2e_check "the inbox holds one photo under its time stamp: $(ls "$album/A_Trier")" one_stamped_photo
expect_photo "${inbox[0]}" "${green[@]}" ""
e2e_wait_pixel "the main window shows the month's new first photo" 300 250 "${blue[@]}"

e2e_key "$main" Escape
e2e_wait_exit "Escape closes the program cleanly"
e2e_end
