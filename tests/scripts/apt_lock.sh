#!/usr/bin/env bash
# The package helper waits for apt's locks instead of failing at once: with
# the dpkg lock or the package lists' lock held by another process for a
# few seconds, an install or an update through apt_get waits and succeeds.
# apt runs on a private copy of its state, so the system's own locks,
# lists and cache are never touched, and nothing is downloaded or
# installed (no sources; the package asked for is installed already).
#   apt_lock.sh PACKAGES_SH
set -euo pipefail
. "$1"
if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null || ! [ -x /usr/bin/python3 ]; then
    echo "SKIP: needs root, apt-get and python3"
    exit 77
fi

state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
mkdir -p "$state/lists/partial" "$state/dpkg/updates" "$state/cache/archives/partial" "$state/sources"
cp /var/lib/dpkg/status "$state/dpkg/status"
touch "$state/sources.list"
private=(-o "Dir::State::Lists=$state/lists" -o "Dir::State::status=$state/dpkg/status"
         -o "Dir::Cache=$state/cache" -o "Dir::Etc::sourcelist=$state/sources.list"
         -o "Dir::Etc::sourceparts=$state/sources" -o Debug::NoLocking=0)

# Another package manager: takes one of apt's locks as apt does (fcntl)
# and lets it go after `held` seconds.
held=3
hold() {
    rm -f "$state/held"
    /usr/bin/python3 - "$state/$1" "$state/held" "$held" <<'HOLDER' &
import fcntl, sys, time
lock = open(sys.argv[1], "w")
fcntl.lockf(lock, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
time.sleep(float(sys.argv[3]))
HOLDER
    holder=$!
    until [ -e "$state/held" ]; do
        kill -0 "$holder" 2>/dev/null || { echo "FAIL: the lock holder did not start"; exit 1; }
        sleep 0.1
    done
}

failures=0
# apt-get COMMAND with LOCK held: it must succeed, and only once the lock
# is free.
check() {
    local lock=$1 started=$SECONDS
    shift
    hold "$lock"
    if APT_LOCK_TIMEOUT=60 apt_get "${private[@]}" "$@" && (( SECONDS - started >= held - 1 )); then
        echo "ok: apt-get $* waited $((SECONDS - started)) s for $lock"
    else
        echo "FAIL: apt-get $* with $lock held: status or wait wrong ($((SECONDS - started)) s)"
        failures=$((failures + 1))
    fi
    wait "$holder"
}

check dpkg/lock-frontend install -y -qq bash
check lists/lock update -qq
exit $((failures > 0))
