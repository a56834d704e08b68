#!/usr/bin/env bash
# Steps through a four-photo album whose neighbouring photos are decoded
# ahead: a photo replaced on disk after it was decoded ahead shows its new
# picture, keys that come faster than the decodes land on the right photos,
# and the program ends cleanly right after a step, while it may still be
# decoding. No window manager runs: the window keeps its
# design place and size, and pixel positions are known.
#   preload.sh PELLIMAR E2E_ALBUM
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
pellimar=$1
make_album=$2

e2e_begin preload
album="$E2E_WORK/album"
"$make_album" "$album"
export XDG_CONFIG_HOME="$E2E_WORK/config"
main='^Velorin - Pellimar$'
inside=(300 250)
red=(255 0 0) green=(0 255 0) yellow=(255 255 0)

e2e_start pellimar "$album" "$pellimar"
e2e_wait_pixel "the first start shows the last photo" "${inside[@]}" "${yellow[@]}"
# Time for the photo before (blue) to be decoded ahead; then it is
# replaced by a copy of the red one, as another program would.
sleep 1
cp "$album/2003/07/001.jpg" "$album/2003/12/new.jpg"
mv "$album/2003/12/new.jpg" "$album/2003/12/001.jpg"
e2e_key "$main" Left
e2e_wait_pixel "the photo replaced since its preload shows its new picture" "${inside[@]}" "${red[@]}"
e2e_key "$main" --delay 0 Right Left Left
e2e_wait_pixel "three quick steps, across the year and the month" "${inside[@]}" "${green[@]}"
e2e_key "$main" --delay 0 Left Right Right Right
e2e_wait_pixel "four quick steps to the last photo" "${inside[@]}" "${yellow[@]}"
e2e_key "$main" Left Escape
e2e_wait_exit "Escape right after a step closes the program cleanly"
e2e_end
