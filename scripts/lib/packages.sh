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
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and running Pellimar needs.
BUILD_PACKAGES=(build-essential cmake pkg-config qt6-base-dev libqt6svg6 qt6-qpa-plugins
                libjpeg62-turbo-dev libxcb1-dev libgtest-dev googletest fonts-dejavu-core fonts-liberation)
# What the end-to-end tests need besides: a virtual display, a window
# manager, key strokes, screenshots.
DISPLAY_PACKAGES=(xvfb xauth openbox xdotool imagemagick x11-utils)
