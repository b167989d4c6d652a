#!/bin/sh
# Writes the output of scenarios over their expected files, after a change to what they print
# has been checked (read the diff before committing it):
#   tests/scenarios/bless.sh [BUILD] NAME...     (BUILD defaults to build; NAME without .script)
# Each runs as CTest runs it: from the build's scenario folder, with the options of the
# script's "# args:" line and the grown-up check off.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=build
if [ $# -gt 0 ] && [ -d "$1" ]; then build=$1; shift; fi
player=$(cd "$build" && pwd)/turkey-dinner
[ $# -gt 0 ] || { echo "usage: $0 [BUILD] NAME..." >&2; exit 2; }
for name in "$@"; do
  script=$here/$name.script
  args=$(head -n 1 "$script" | sed -n 's/^# args:\([^#]*\).*/\1/p')
  status=0
  # shellcheck disable=SC2086
  (cd "$build/tests/scenarios" && "$player" --headless --grown-up-check off --script "$script" $args) \
    > "$here/$name.expected" || status=$?
  echo "$name: exit status $status; $(wc -l < "$here/$name.expected") lines in $name.expected"
done
