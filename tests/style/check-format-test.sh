#!/usr/bin/env bash
# The format check on a throwaway repository: it passes old unformatted lines, formatted new
# ones and a renamed unformatted file, and fails on a badly formatted changed line, on a base
# that is not in the clone and outside a git work tree; a shallow clone without the base is a
# skip.
#   check-format-test.sh CHECK_SCRIPT CLANG_FORMAT_FILE
set -euo pipefail
source "$(dirname "$0")/expect.sh"
check=$1
style=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export GIT_CEILING_DIRECTORIES=$tmp  # no work tree around the temporary folder counts
repo=$tmp/repo
mkdir -p "$repo/src"
git() { command git -C "$repo" -c user.name=test -c user.email=test@example.com -c commit.gpgsign=false "$@"; }
git init -q
cp "$style" "$repo/.clang-format"
printf 'int  old( int a ){return a;}\n\nint other() { return 1; }\n' >"$repo/src/Old.cpp"
printf 'int  moved( int a ){return a;}\n' >"$repo/src/Moved.cpp"
git add -A
git commit -qm base
git rev-parse HEAD >"$repo/.style-base"

# expect STATUS WHAT: runs the check on the repository and compares its exit status.
expect() {
  local want=$1
  shift
  expect_status "$want" "$*" bash "$check" "$repo"
}

expect 0 "nothing changed"
printf 'int more() { return 2; }\n' >>"$repo/src/Old.cpp"
git mv src/Moved.cpp src/Renamed.cpp
expect 0 "a formatted line added beside unformatted old ones, an unformatted file renamed"
git commit -qam "formatted"
expect 0 "the same, committed"

sed -i 's/return 2;/return  2 ;/' "$repo/src/Old.cpp"
expect 1 "a badly formatted changed line"
grep -q '^+++ src/Old.cpp' <<<"$out" || { echo "FAIL: the file is not named: $out"; exit 1; }
grep -q '^-int more() { return  2 ; }' <<<"$out" || { echo "FAIL: the line is not shown: $out"; exit 1; }
grep -q '^[-+]int  *old' <<<"$out" && { echo "FAIL: an unchanged line is reported: $out"; exit 1; }

bash "$check" --fix "$repo" >/dev/null
expect 0 "after --fix"
grep -q '^int  old( int a ){return a;}$' "$repo/src/Old.cpp" || { echo "FAIL: --fix changed an old line"; exit 1; }

sed -i '2d' "$repo/src/Old.cpp"
expect 0 "a deleted line, beside an unformatted one"

# A shallow clone that lacks the base cannot tell what changed: exit status 3, which ctest
# reports as a skip.
git commit -q --allow-empty -m later
shallow=$tmp/shallow
command git clone -q --depth 1 "file://$repo" "$shallow"
cp "$repo/.style-base" "$shallow/.style-base"
expect_status 3 "a shallow clone without the base" bash "$check" "$shallow"
grep -q 'shallow clone' <<<"$out" || { echo "FAIL: no clear message: $out"; exit 1; }

echo 0123456789abcdef0123456789abcdef01234567 >"$repo/.style-base"
expect 2 "a base commit that is not in the clone"
grep -q 'is not in this clone' <<<"$out" || { echo "FAIL: no clear message: $out"; exit 1; }

rm -rf "$repo/.git"
expect 2 "a tree that is not a git work tree"
echo "the format check finds its faults"
