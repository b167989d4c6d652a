#!/usr/bin/env bash
# Runs the static checks of .clang-tidy over the sources of the runtime, the game, the shell,
# the backends, the app and the tools, with the compile commands of a configured build
# (default build/). Exits non-zero when any check reports. A few minutes on a few cores.
#   scripts/tidy.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/compile_commands.json" ] || cmake --preset default >/dev/null
log=$(mktemp)
trap 'rm -f "$log"' EXIT
run-clang-tidy -p "$build" -j "$(nproc)" -quiet "$(pwd)/(runtime|game|shell|backends|app|tools)/.*\.cpp$" >"$log" 2>&1 || true
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^/.*: (warning|error):' | sort -u || true)
if [ -n "$findings" ]; then
  echo "$findings"
  exit 1
fi
echo "clang-tidy: no findings"
