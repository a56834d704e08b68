#!/usr/bin/env bash
# Browses a four-photo album with the keyboard: Left, Left, Space, Enter for
# full screen, Escape twice; checks the photo on screen after each step,
# the settings written at close, that the program ends cleanly, and that a
# second start shows the last photo again. No window manager runs, so the
# window keeps its design place (5, 8) and size (727 x 514), and pixel
# positions are known.
#   viewer.sh PELLIMAR E2E_ALBUM
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
pellimar=$1
make_album=$2

e2e_begin viewer
album="$E2E_WORK/album"
"$make_album" "$album"
main='^Velorin - Pellimar$'

# Inside the photo below the menu bar, and at the very top: the menu bar,
# or the photo in full screen.
inside=(300 250)
top=(300 12)
yellow=(255 255 0) green=(0 255 0) blue=(0 0 255) menu_bar=(239 239 239)

e2e_start pellimar-1 "$album" "$pellimar"
e2e_wait_pixel "first start shows the last photo" "${inside[@]}" "${yellow[@]}"
e2e_key "$main" Left
e2e_wait_pixel "Left shows the photo before, across the year" "${inside[@]}" "${blue[@]}"
e2e_key "$main" Left
e2e_wait_pixel "Left again, across the month" "${inside[@]}" "${green[@]}"
e2e_key "$main" space
e2e_wait_pixel "Space shows the next photo" "${inside[@]}" "${blue[@]}"
e2e_key "$main" Return
e2e_wait_pixel "full screen puts the photo at the top" "${top[@]}" "${blue[@]}"
e2e_key "$main" Escape
e2e_wait_pixel "Escape leaves full screen: the menu bar is back" "${top[@]}" "${menu_bar[@]}"
e2e_wait_pixel "the same photo below it" "${inside[@]}" "${blue[@]}"
e2e_key "$main" Escape
e2e_wait_exit "the second Escape closes the program cleanly"

settings="$XDG_CONFIG_HOME/VELORIN/Album.reg"
e2e_keep "$settings"
for line in '"DerAnnee"=dword:00000000' '"DerMois"=dword:00000001' '"DerPhoto"=dword:00000000' \
            '"PrZoom"=dword:00000003'; do
    e2e_expect_line "$settings" "$line"
done

e2e_start pellimar-2 "$album" "$pellimar"
e2e_wait_pixel "second start shows the last photo viewed" "${inside[@]}" "${blue[@]}"
e2e_key "$main" Escape
e2e_wait_exit "Escape closes it cleanly again"
e2e_end
