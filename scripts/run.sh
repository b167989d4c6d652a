#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the game and starts it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)"
exec ./build/turkey-dinner "$@"
