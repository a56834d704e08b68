#!/usr/bin/env bash
# scripts/tidy fails on a finding in the program's code and names it, passes
# a clean tree, leaves the tests' files alone, and fails when the compile
# commands hold no file of the program rather than passing on nothing.
# Runs on a scratch tree of one-line files with the tree's own script,
# package lists and .clang-tidy.
#   tidy.sh SOURCE_FOLDER
set -euo pipefail
source=$1
command -v clang-tidy >/dev/null || { echo "SKIP: clang-tidy is not installed"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts/lib" "$work/platform" "$work/tests" "$work/build"
cp "$source/scripts/tidy" "$work/scripts/"
cp "$source/scripts/lib/packages.sh" "$work/scripts/lib/"
cp "$source/.clang-tidy" "$work/"
# A size compared with 0 where empty() says it: a finding of the checks.
finding='#include <string>
bool Blank(const std::string& s) { return s.size() == 0; }'
clean='#include <string>
bool Blank(const std::string& s) { return s.empty(); }'

# Compile commands for the given files of the scratch tree.
commands() {
    local file sep=""
    printf '['
    for file in "$@"; do
        printf '%s{"directory": "%s", "file": "%s", "command": "c++ -std=c++20 -c %s"}' \
            "$sep" "$work" "$work/$file" "$file"
        sep=","
    done
    printf ']\n'
}

failed=0
# tidy EXPECTED_STATUS WHAT [PATTERN]: the script's status, and PATTERN in
# its output.
tidy() {
    local expected=$1 what=$2 pattern=${3-} status=0
    bash "$work/scripts/tidy" "$work/build" >"$work/out" 2>&1 || status=$?
    if [ $((status != 0)) -eq "$expected" ] && { [ -z "$pattern" ] || grep -q -- "$pattern" "$work/out"; }; then
        echo "ok: $what"
    else
        echo "FAIL: $what (status $status)"
        cat "$work/out"
        failed=1
    fi
}

printf '%s\n' "$finding" >"$work/platform/Bad.cpp"
printf '%s\n' "$clean" >"$work/platform/Good.cpp"
printf '%s\n' "$finding" >"$work/tests/test_bad.cpp"
commands platform/Good.cpp platform/Bad.cpp tests/test_bad.cpp >"$work/build/compile_commands.json"
tidy 1 "a finding in the program fails, named" "platform/Bad.cpp:2:.*readability-container-size-empty"

printf '%s\n' "$clean" >"$work/platform/Bad.cpp"
tidy 0 "a clean program passes; the tests' files are not checked"

commands tests/test_bad.cpp >"$work/build/compile_commands.json"
tidy 1 "compile commands without the program fail" "no file of the program"
exit "$failed"
