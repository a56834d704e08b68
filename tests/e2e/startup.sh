#!/usr/bin/env bash
# Where the album comes from, start-up by start-up: --help and --version
# without a display; a missing folder; started from an empty home without
# a last album (the real folder chooser: cancelled, then a folder typed
# into it); from the empty home again, which opens the album remembered;
# with the album as argument beside a Qt option; by the desktop entry's
# command with the album for %f; inside the album. No window manager runs:
# the main window keeps its design place.
#   startup.sh PELLIMAR E2E_ALBUM DESKTOP_ENTRY
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
pellimar=$(realpath -- "$1")
make_album=$2
entry=$3

e2e_begin startup
album="$E2E_WORK/Photos"
"$make_album" "$album"
home="$E2E_WORK/home"
mkdir -p "$home/Docs" "$home/snap"
export HOME=$home
main='^Velorin - Pellimar$'
chooser="^Choisissez le dossier de l'album\$"
settings="$XDG_CONFIG_HOME/VELORIN/Album.reg"
stored_album="\"DerAlbum\"=\"$album\""
inside=(300 250)
yellow=(255 255 0)

# --help and --version: standard output, status 0, no display needed.
for option in --help --version; do
    status=0
    out=$(env -u DISPLAY "$pellimar" "$option" 2>"$E2E_WORK/stderr.log") || status=$?
    e2e_check "$option ends with status 0 without a display" [ "$status" -eq 0 ]
    case $option in
        --help) expected='^Usage: pellimar \[OPTION\]\.\.\. \[ALBUM\]$' ;;
        *) expected='^pellimar [0-9]+\.[0-9]+$' ;;
    esac
    e2e_check "$option prints to standard output" grep -qE -- "$expected" <<<"$out"
done

# A missing folder: a message that names it, status 2, no window.
e2e_start missing "$home" "$pellimar" "$E2E_WORK/Nowhere"
e2e_wait_until "a missing folder ends the program" e2e_ended
status=0
wait "$E2E_PID" || status=$?
E2E_PID=""
e2e_check "a missing folder ends with status 2" [ "$status" -eq 2 ]
e2e_check "the message names the folder" grep -q "cannot open the album folder $E2E_WORK/Nowhere" "$E2E_WORK/missing.log"

# The empty home, no last album: the chooser, cancelled, leaves the empty
# album of the home (its "Docs" and "snap" as years).
e2e_start cancel "$home" "$pellimar"
e2e_wait_until "from an empty home the chooser asks for the album" e2e_found_window "$chooser"
e2e_screenshot chooser
e2e_key "$chooser" Escape
e2e_wait_until "cancelling it opens the main window" e2e_found_window "$main"
e2e_key "$main" Escape
e2e_wait_exit "the empty album closes cleanly"

# The same start: the home, remembered as the last folder shown, holds no
# album, so the chooser asks again. The album's folder typed into it opens
# on its own last photo, not at the places of the home's lists, and is
# remembered.
e2e_start choose "$home" "$pellimar"
e2e_wait_until "the chooser asks again" e2e_found_window "$chooser"
e2e_key "$chooser" ctrl+a
xdotool type --delay 20 "$album"
xdotool key Return
e2e_wait_pixel "the chosen album shows its last photo" "${inside[@]}" "${yellow[@]}"
e2e_key "$main" Escape
e2e_wait_exit "the chosen album closes cleanly"
e2e_keep "$settings"
e2e_expect_line "$settings" "$stored_album"

# Starts that open the album at once: its last photo shows and the chooser
# never does.
shows_album() {
    local what=$1 folder=$2
    shift 2
    e2e_start "${what// /-}" "$folder" "$pellimar" "$@"
    e2e_wait_pixel "$what: the album's last photo shows" "${inside[@]}" "${yellow[@]}"
    e2e_check "$what: no chooser" e2e_no_window "$chooser"
    e2e_key "$main" Escape
    e2e_wait_exit "$what: closes cleanly"
}

shows_album "the empty home with the album remembered" "$home"
rm -f "$settings"
shows_album "the album as argument beside a Qt option" "$home" -platform xcb "$album"
e2e_expect_line "$settings" "$stored_album"
rm -f "$settings"
# The entry's command line: its program is this build's, %f the folder that
# a file manager opens with it.
read -ra command <<<"$(sed -n 's/^Exec=//p' "$entry")"
command=("${command[@]:1}")
command=("${command[@]/#%f/$album}")
shows_album "the desktop entry's command" "$home" "${command[@]}"
rm -f "$settings"
shows_album "inside the album" "$album"
e2e_end
