# Installs the Debian packages of the arguments that are not installed yet,
# and only those.
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    apt_get update -qq
    apt_get install -y -qq --no-install-recommends "${missing[@]}"
}

# How long apt waits for another apt or dpkg to finish, in seconds.
APT_LOCK_TIMEOUT=${APT_LOCK_TIMEOUT:-900}

# apt-get as root and without questions, waiting for the package locks
# instead of failing at once. apt waits for dpkg's lock itself; the lock of
# the package lists (update) and of the download folder it does not wait
# for, so a run that found one of those held is tried again.
apt_get() {
    local as_root=()
    [ "$(id -u)" -ne 0 ] && as_root=(sudo)
    local deadline=$((SECONDS + APT_LOCK_TIMEOUT)) errors status
    errors=$(mktemp)
    while :; do
        status=0
        # sudo resets the environment: the front end is set on its far side,
        # and the messages stay in English for the lock check below.
        "${as_root[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive \
            apt-get -o DPkg::Lock::Timeout="$APT_LOCK_TIMEOUT" "$@" 2>"$errors" || status=$?
        cat "$errors" >&2
        if [ "$status" -eq 0 ] || ! grep -q "Could not get lock" "$errors" || (( SECONDS >= deadline )); then
            rm -f "$errors"
            return "$status"
        fi
        echo "Waiting for another package manager to finish..." >&2
        sleep 2
    done
}

# What building and running Pellimar needs (rsvg-convert draws the PNG
# icons from the SVG; cjpeg writes some of the codec tests' files).
BUILD_PACKAGES=(build-essential cmake pkg-config qt6-base-dev libqt6svg6 qt6-qpa-plugins
                libjpeg62-turbo-dev libxcb1-dev libgtest-dev googletest fonts-dejavu-core fonts-liberation
                qt6-translations-l10n librsvg2-bin libjpeg-turbo-progs)
# The month save's tests on disks formatted for Windows: exFAT and NTFS
# images formatted and mounted through FUSE.
WINDOWS_DISK_PACKAGES=(exfat-fuse exfatprogs ntfs-3g fuse3)
# What the program itself runs: xdg-open and xdg-email, which hand a
# folder or a mail to the desktop's programs.
RUN_PACKAGES=(xdg-utils)
# What the end-to-end tests need besides: a virtual display, a window
# manager, key strokes, screenshots.
DISPLAY_PACKAGES=(xvfb xauth openbox xdotool imagemagick x11-utils)
# The scripts' own tools: scripts/bench and the tests of these scripts.
SCRIPT_PACKAGES=(python3)
# The C++ checkers: scripts/format and scripts/tidy.
LINT_PACKAGES=(clang-format clang-tidy)
# The benchmarks' library, their libjpeg-turbo anchor and the keyword
# rebuild's anchor.
BENCH_PACKAGES=(libbenchmark-dev libturbojpeg0-dev ripgrep)
# What the end-to-end test of the photo commands needs besides: the X
# clipboard read back, a print server with a PDF printer, PDF tools.
COMMAND_TEST_PACKAGES=(xclip cups-daemon cups-client printer-driver-cups-pdf poppler-utils)
# What the Debian package is made and checked with: CPack's dependency
# list (dpkg-shlibdeps), lintian, and the checks of the desktop entry and of
# the AppStream metadata.
PACKAGE_PACKAGES=(dpkg-dev file lintian desktop-file-utils appstream)
