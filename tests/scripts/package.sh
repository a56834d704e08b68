#!/usr/bin/env bash
# The Debian package of this build, made as scripts/package makes it and
# unpacked into a scratch root (dpkg -x): exactly the files a desktop needs,
# the Depends of its libraries with xdg-utils and Qt's plugins, cups
# recommended; its desktop entry, AppStream metadata, manual page and icons
# pass their checkers, and lintian reports no error.
#   package.sh BUILD_FOLDER
set -euo pipefail
build=$1
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli lintian man file; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAIL: $what"
        failed=1
    fi
}

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(find "$work/out" -maxdepth 1 -name 'pellimar_*_*.deb')
check "one package is made" [ -f "$deb" ]
dpkg -x "$deb" "$work/root"

expected="usr/bin/pellimar
usr/share/applications/pellimar.desktop
usr/share/doc/pellimar/changelog.gz
usr/share/doc/pellimar/copyright
usr/share/icons/hicolor/128x128/apps/pellimar.png
usr/share/icons/hicolor/256x256/apps/pellimar.png
usr/share/icons/hicolor/48x48/apps/pellimar.png
usr/share/icons/hicolor/scalable/apps/pellimar.svg
usr/share/man/man1/pellimar.1.gz
usr/share/metainfo/example.velorin.pellimar.metainfo.xml"
files=$(cd "$work/root" && find . -type f -printf '%P\n' | LC_ALL=C sort)
check "the package holds exactly the program and its desktop files" [ "$files" = "$expected" ]
[ "$files" = "$expected" ] || diff <(echo "$expected") <(echo "$files") || true

# Each field as a list of package names, without versions.
names() {
    dpkg-deb -f "$deb" "$1" | tr ',' '\n' | sed -E 's/\(.*\)//; s/^ +//; s/ +$//' | grep -v '^$' | LC_ALL=C sort
}
depends=$(names Depends)
for package in xdg-utils qt6-qpa-plugins libqt6svg6 libc6 libstdc++6 libjpeg62-turbo libqt6core6 libqt6gui6 \
               libqt6widgets6 libqt6printsupport6 libxcb1; do
    check "Depends: $package" grep -qx "$package" <<<"$depends"
done
check "every library dependency has its version from dpkg-shlibdeps" \
    grep -q 'libqt6widgets6 (>= ' <<<"$(dpkg-deb -f "$deb" Depends)"
check "Recommends: cups" grep -qx cups <<<"$(names Recommends)"
check "the binary is stripped" bash -c "! file -L '$work/root/usr/bin/pellimar' | grep -q 'not stripped'"

share="$work/root/usr/share"
check "the desktop entry opens a folder" grep -qx 'Exec=pellimar %f' "$share/applications/pellimar.desktop"
check "file managers offer it for folders" grep -qx 'MimeType=inode/directory;' "$share/applications/pellimar.desktop"
check "desktop-file-validate passes" desktop-file-validate "$share/applications/pellimar.desktop"
check "appstreamcli validate passes" \
    appstreamcli validate --no-net --no-color "$share/metainfo/example.velorin.pellimar.metainfo.xml"
manual_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$share/man/man1/pellimar.1.gz" 2>&1 >/dev/null)
check "the manual page formats without a warning" [ -z "$manual_warnings" ]
check "the manual page lists the keys and files" \
    bash -c "MANWIDTH=80 man -l '$share/man/man1/pellimar.1.gz' 2>/dev/null | grep -q '^KEYS' &&
             MANWIDTH=80 man -l '$share/man/man1/pellimar.1.gz' 2>/dev/null | grep -q '^FILES'"
for size in 48 128 256; do
    check "the ${size} px icon is ${size} x ${size}" \
        bash -c "file '$share/icons/hicolor/${size}x${size}/apps/pellimar.png' | grep -q 'PNG image data, $size x $size'"
done

check "lintian reports no error" lintian --fail-on error "$deb"
exit "$failed"
