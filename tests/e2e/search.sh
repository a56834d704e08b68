#!/usr/bin/env bash
# Finds a photo by a word of its comment: Ctrl+F opens the search window,
# « &Recharge Base données » rebuilds the index, "Mer" is chosen and added,
# Enter runs the search, the first result is selected and « &Afficher »
# shows it; a pixel of the main window must then be that photo's colour.
# Escape closes the program, which must end cleanly and leave base.alb
# holding the index. No window manager runs, so the main window keeps its
# design place (5, 8) and the search window sits at the centre of the screen.
#   search.sh PELLIMAR E2E_ALBUM
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
pellimar=$1
make_album=$2

e2e_begin search
album="$E2E_WORK/album"
"$make_album" "$album"
# Comments in Windows-1252 (\xe0 is "à"); two photos share "Mer".
printf 'Vacances rouge' >"$album/2003/07/001.txt"
printf 'Vacances vert\r\nle pr\xe9' >"$album/2003/07/002.txt"
printf 'Mer bleue \xe0 Noirmoutier' >"$album/2003/12/001.txt"
printf 'Mer jaune, soleil' >"$album/2004/01/001.txt"
main='^Velorin - Pellimar$'
search='^Chercheur$'
inside=(300 250)

e2e_start pellimar "$album" "$pellimar"
e2e_wait_pixel "the program starts on the last photo" "${inside[@]}" 255 255 0

e2e_key "$main" ctrl+f
# On the screen: the field of the search's keywords, and the preview of the
# selected photo.
e2e_geometry "$search"
field=($((E2E_X + 73)) $((E2E_Y + 17)) 279 19)
preview=($((E2E_X + 371)) $((E2E_Y + 331)))
e2e_click "$search" 236 92                  # « &Recharge Base données »
e2e_click "$search" 300 58                  # the keyword list opens
xdotool type --delay 100 "Mer"
xdotool key Return
empty=$(e2e_area "${field[@]}")
e2e_key "$search" alt+a                     # « &Ajouter »
e2e_wait_until "« Ajouter » puts the keyword in the search" e2e_area_changed "$empty" "${field[@]}"
e2e_key "$search" Return                    # « &OK »
e2e_click "$search" 60 144                  # the first result: 2003\12\001.jpg
e2e_wait_pixel "the first result is the blue photo" "${preview[@]}" 0 0 255
e2e_click "$search" 400 149                 # « &Afficher »
e2e_wait_pixel "« Afficher » shows it in the main window" "${inside[@]}" 0 0 255
e2e_wait_gone "« Afficher » closes the search window" "$search"

e2e_key "$main" Escape
e2e_wait_exit "Escape closes the program cleanly"

base="$album/base.alb"
e2e_keep "$base"
e2e_check "base.alb is written at the close" test -f "$base"
for expected in '^4\r$' '^2003\\12\\001\.jpg\r$' '^Mer\r$' '^Noirmoutier\r$' '^pr\xe9\r$'; do
    e2e_check "base.alb holds $expected" env LC_ALL=C grep -qaP "$expected" "$base"
done
mer=$(LC_ALL=C grep -aA1 -P '^Mer\r$' "$base" | tail -n 1 | tr -d '\r')
e2e_check "two photos have Mer (base.alb says $mer)" test "$mer" = 2
e2e_end
