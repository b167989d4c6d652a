#!/usr/bin/env bash
# Runs the static checks of .clang-tidy with the compile commands of a configured build
# (default build/) over the sources of the runtime, the game, the shell, the backends, the app
# and the tools: about ten minutes of CPU. With --changed, over those of them changed since the
# commit .style-base names and those that include a header changed since then, as the build's
# record of each object's includes has it (so BUILD_DIR must have been built, with Ninja); all
# of them when .clang-tidy changed. Exits 1 when any check reports, 2 when it cannot run, 3
# with --changed in a shallow clone that lacks that commit.
#   scripts/tidy.sh [--changed] [BUILD_DIR]
set -euo pipefail
changed=0
if [ "${1:-}" = --changed ]; then
  changed=1
  shift
fi
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build}
sources="^$root/(runtime|game|shell|backends|app|tools)/.*\.cpp$"
if [ "$changed" = 1 ]; then
  source scripts/style-base.sh
  style_base tidy
  if ! git diff --quiet "$base" -- .clang-tidy; then
    echo "tidy: .clang-tidy changed since $base: every source"
  else
    [ -f "$build/.ninja_deps" ] ||
      { echo "tidy: build $build first: its record of includes tells which sources a changed header reaches" >&2; exit 2; }
    files=$(git diff --name-only --no-renames --diff-filter=d "$base" -- '*.cpp' '*.hpp' '*.h' | sed "s|^|$root/|")
    # Only what the build compiles can be checked (not the page's sources, say).
    compiled=$(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" | sort -u)
    # The record has a block for each object: a line naming it, then what it was made from,
    # its source (the one the build compiles) among the headers and other files.
    reached=$(ninja -C "$build" -t deps | awk -v list="$files" -v compiled="$compiled" '
      BEGIN {
        n = split(list, f, "\n"); for (i = 1; i <= n; i++) changed[f[i]] = 1
        n = split(compiled, f, "\n"); for (i = 1; i <= n; i++) source[f[i]] = 1
      }
      function end() { if (hit && from != "") print from; hit = 0; from = "" }
      /^[^ ]/ { end(); next }
      /^    / { p = substr($0, 5); if (p in source && from == "") from = p; if (p in changed) hit = 1 }
      END { end() }')
    list=$(printf '%s\n%s\n' "$files" "$reached" | grep -E "$sources" | sort -u | comm -12 - <(echo "$compiled") || true)
    if [ -z "$list" ]; then
      echo "clang-tidy: no source changed since $base"
      exit 0
    fi
    echo "tidy: $(wc -l <<<"$list") sources changed since $base or including a header changed since then"
    sources="^($(sed 's/[][().+*?^$|\\]/\\&/g' <<<"$list" | paste -sd '|'))$"
  fi
fi
if [ ! -f "$build/compile_commands.json" ]; then
  [ "$build" = build ] || { echo "tidy: no compile commands in $build: configure it first" >&2; exit 2; }
  cmake --preset default >/dev/null
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy -p "$build" -j "$(nproc)" -quiet "$sources" >"$log" 2>&1 || status=$?
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^/.*: (warning|error):' | sort -u || true)
if [ -n "$findings" ]; then
  echo "$findings"
  exit 1
fi
if [ "$status" != 0 ]; then
  tail -n 30 "$log"
  echo "tidy: run-clang-tidy failed (exit status $status)" >&2
  exit 2
fi
echo "clang-tidy: no findings"
