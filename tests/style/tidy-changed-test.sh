#!/usr/bin/env bash
# scripts/tidy.sh --changed on a throwaway repository built with CMake and Ninja: a finding in
# a header changed since the base is found through the unchanged source that includes it, a
# finding in a source nobody changed is left alone, and a base the clone lacks stops the check.
#   tidy-changed-test.sh SOURCE_ROOT
set -euo pipefail
source "$(dirname "$0")/expect.sh"
src=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export GIT_CEILING_DIRECTORIES=$tmp  # no work tree around the temporary folder counts
repo=$tmp/repo
mkdir -p "$repo/scripts" "$repo/runtime"
git() { command git -C "$repo" -c user.name=test -c user.email=test@example.com -c commit.gpgsign=false "$@"; }
git init -q
cp "$src/scripts/tidy.sh" "$src/scripts/style-base.sh" "$repo/scripts/"
cp "$src/.clang-tidy" "$repo/"
cat >"$repo/CMakeLists.txt" <<'END'
cmake_minimum_required(VERSION 3.20)
project(fixture CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
add_library(fixture runtime/Uses.cpp runtime/Old.cpp)
END
printf '#pragma once\n#include <string>\ninline std::string name(const std::string& s) { return s; }\n' >"$repo/runtime/Name.hpp"
printf '#include "Name.hpp"\nstd::string uses() { return name("a"); }\n' >"$repo/runtime/Uses.cpp"
# A finding from before the base: a move of a const value.
printf '#include <string>\n#include <utility>\nstd::string old(const std::string s) { return std::move(s); }\n' \
  >"$repo/runtime/Old.cpp"
git add -A
git commit -qm base
git rev-parse HEAD >"$repo/.style-base"
# As the sanitizer build the test command checks with: its record of includes starts with
# the sanitizer's ignore list, not the source.
cmake -S "$repo" -B "$repo/build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-fsanitize=address >/dev/null
cmake --build "$repo/build" >/dev/null

# expect STATUS WHAT: runs the check and compares its exit status.
expect() {
  local want=$1
  shift
  expect_status "$want" "$*" bash "$repo/scripts/tidy.sh" --changed "$repo/build"
}

expect 0 "nothing changed since the base, whatever the old sources hold"
sed -i 's/const std::string& s) { return s; }/const std::string s) { return std::move(s); }/' "$repo/runtime/Name.hpp"
sed -i 's/#include <string>/#include <string>\n#include <utility>/' "$repo/runtime/Name.hpp"
expect 1 "a finding in a changed header, which only an unchanged source includes"
grep -q 'runtime/Name.hpp:.*performance-move-const-arg' <<<"$out" || { echo "FAIL: not named: $out"; exit 1; }
grep -q 'Old.cpp' <<<"$out" && { echo "FAIL: an unchanged source was checked: $out"; exit 1; }

echo 0123456789abcdef0123456789abcdef01234567 >"$repo/.style-base"
expect 2 "a base commit that is not in the clone"
echo "the changed-sources check of clang-tidy finds its faults"
