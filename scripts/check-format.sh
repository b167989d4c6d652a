#!/usr/bin/env bash
# Checks that the C++ lines changed since the commit in .style-base are formatted as
# .clang-format has them (tools/synth and its tests as theirs have them); the lines around them are left as
# they are. Prints the changes clang-format would make and exits 1 when there are any, 2 when
# it cannot check (no git work tree, the base commit missing, no clang-format).
#   scripts/check-format.sh [--fix] [ROOT]
# --fix makes those changes in place instead. ROOT is the work tree (default: this one). Files
# git does not track yet are not looked at; a renamed file's unchanged lines are not either.
set -euo pipefail
fix=0
if [ "${1:-}" = --fix ]; then
  fix=1
  shift
fi
here=$(cd "$(dirname "$0")" && pwd)
cd "${1:-$here/..}"
command -v clang-format-diff >/dev/null ||
  { echo "check-format: no clang-format-diff: install clang-format (scripts/install-deps.sh)" >&2; exit 2; }
source "$here/style-base.sh"
style_base check-format

# The changed lines of the C++ files, renames followed; a hunk that only deletes lines names a
# line that did not change, so it is dropped.
diff=$(git diff -U0 -M --no-color --no-ext-diff --no-textconv --src-prefix=a/ --dst-prefix=b/ "$base" -- \
  '*.cpp' '*.hpp' '*.cc' '*.hh' '*.c' '*.h')
changes=$(grep -Ev '^@@ [^ ]+ \+[0-9]+,0 @@' <<<"$diff" || true)
regex='.*\.(cpp|hpp|cc|hh|c|h)'
if [ "$fix" = 1 ]; then
  clang-format-diff -p1 -regex "$regex" -i <<<"$changes"
  exit 0
fi
wrong=$(clang-format-diff -p1 -regex "$regex" <<<"$changes")
if [ -n "$wrong" ]; then
  echo "$wrong"
  echo "check-format: lines changed since $base are not formatted as .clang-format has them;" \
    "scripts/check-format.sh --fix formats them" >&2
  exit 1
fi
echo "check-format: the lines changed since $base are formatted"
