#!/usr/bin/env bash
# Ends the program with work not yet saved, through the real boxes. First
# "&Quitter" with the sorter open: changed, its question comes first and
# "&Oui" saves the month; unchanged, nothing is asked. Then a comment typed
# into the navigator: Escape in the main window asks, Escape in the box
# (Cancel) keeps the program and the text, then "&Quitter" and "&Oui" save
# it and end. Every run must end with status 0. No window manager runs, so
# the main window keeps its design place and the sorter sits at the centre.
#   quit.sh PELLIMAR E2E_ALBUM
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
pellimar=$1
make_album=$2

e2e_begin quit
album="$E2E_WORK/album"
"$make_album" "$album"
month="$album/2003/07"   # 001 red with its comment "Rouge", 002 green
mkdir -p "$XDG_CONFIG_HOME/VELORIN"
# The navigator hidden (0) or shown (1), on the month's photo at position $2.
settings() {
    printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\VELORIN\\Album]\n"PrWSi"=dword:00000000\n"Info"=dword:0000000%s\n"DerAnnee"=dword:00000000\n"DerMois"=dword:00000000\n"DerPhoto"=dword:0000000%s\n' \
        "$1" "$2" > "$XDG_CONFIG_HOME/VELORIN/Album.reg"
}
main='^Velorin - Pellimar$'
navigator='^Informations$'
sorter='^Trieur$'
box='^Pellimar$'
red=(255 0 0) green=(0 255 0)

# The sorter open on the month, its first photo at the top of the strip.
open_sorter() {
    e2e_key "$main" ctrl+t
    e2e_geometry "$sorter"
    menu=$((E2E_HEIGHT - 455))
    e2e_wait_pixel "Ctrl+T opens the sorter on the month" $((E2E_X + 62)) $((E2E_Y + menu + 16 + 42)) "${red[@]}"
}

settings 0 0
e2e_start sorter-changed "$album" "$pellimar"
e2e_wait_pixel "the program starts on the month's first photo" 300 250 "${red[@]}"
open_sorter
e2e_click "$sorter" 60 $((menu + 130))   # the second slot's photo, green, becomes current
e2e_click "$sorter" 121 $((menu + 11))   # placed first: green red
e2e_wait_pixel "green goes first" $((E2E_X + 62)) $((E2E_Y + menu + 16 + 42)) "${green[@]}"
e2e_key "$main" alt+f q
e2e_wait_until "« Quitter » asks about the sorter's changed month" e2e_found_window "$box"
e2e_key "$box" alt+o
e2e_wait_exit "« Oui » saves the month and ends the program cleanly"
e2e_keep "$album"
colour=$(e2e_file_pixel "$month/001.jpg")
e2e_check "001.jpg is the green photo (it is ${colour:-unreadable})" e2e_near "$colour" "${green[@]}"
e2e_check "002.jpg is the red photo with its comment" test "$(cat "$month/002.txt" 2>/dev/null)" = "Rouge"

e2e_start sorter-unchanged "$album" "$pellimar"
e2e_wait_pixel "the program starts on the saved month" 300 250 "${green[@]}"
e2e_key "$main" ctrl+t
e2e_wait_until "Ctrl+T opens the sorter" e2e_found_window "$sorter"
e2e_key "$main" alt+f q
e2e_wait_exit "« Quitter » with the sorter unchanged ends the program cleanly"

comment_is() {
    E2E_SEEN="002.txt holds '$(cat "$month/002.txt")'"
    [ "$(cat "$month/002.txt")" = "$1" ]
}

settings 1 1
e2e_start comment "$album" "$pellimar"
e2e_wait_pixel "the program starts on the red photo" 300 250 "${red[@]}"
e2e_geometry "$navigator"
e2e_click "$navigator" 100 $((E2E_HEIGHT / 2))
xdotool key ctrl+Home
xdotool type --delay 50 "Vu "
e2e_key "$main" Escape
e2e_wait_until "Escape with a changed comment asks first" e2e_found_window "$box"
e2e_key "$box" Escape
e2e_wait_gone "Escape in the box closes it" "$box"
e2e_check "and the program goes on" e2e_running "$E2E_PID"
e2e_check "the comment is not written" comment_is "Rouge"
e2e_key "$main" alt+f q
e2e_wait_until "« Quitter » asks again" e2e_found_window "$box"
e2e_key "$box" alt+o
e2e_wait_exit "« Oui » saves and ends the program cleanly"
e2e_check "the typed text is saved" comment_is "Vu Rouge"
e2e_end
