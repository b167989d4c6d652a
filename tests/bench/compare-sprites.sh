#!/usr/bin/env bash
# Runs our sprite benchmark (software renderer, and the desktop window under a private Xvfb)
# and the peer's pages in one go, then prints every table and the ratios: the largest N
# within 16.7 ms, and ms per frame at N = 1k, 10k, 50k.
# With a web build (cmake --preset web && cmake --build --preset web --target td_spritepage),
# our page runs too, in the same headless Chromium as the peer's, right after it.
# Usage: tests/bench/compare-sprites.sh BUILD_DIR [PEER_DIR]
#   PEER_DIR defaults to shared/peers/pixi beside the checkout (give it for a checkout kept
#   elsewhere); it runs from a copy in a temporary folder, where npm may install.
#   COUNTS=... sets the sprite counts of all; WEB_BUILD=... the web build (default: build-web
#   beside BUILD_DIR).
set -euo pipefail
build=$(readlink -f "${1:?build folder}")
here=$(dirname "$(readlink -f "$0")")
peer=${2:-$here/../../../shared/peers/pixi}  # tests/bench -> checkout -> beside it
web=${WEB_BUILD:-$(dirname "$build")/build-web}
counts=${COUNTS:-1000,5000,10000,20000,50000,100000}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$build/td_spritemark" --counts "$counts" >"$out/software.txt"
if command -v Xvfb >/dev/null; then
  exec 3< <(Xvfb -displayfd 1 -screen 0 1024x640x24 -nolisten tcp 2>/dev/null & echo "pid $!")
  read -r _ xpid <&3
  read -r display <&3
  DISPLAY=:$display SDL_AUDIODRIVER=dummy "$build/td_spritemark" --window --counts "$counts" >"$out/window.txt" || true
  kill "$xpid" 2>/dev/null || true
fi
if [ -x "$peer/run.sh" ]; then
  mkdir -p "$out/peer" && cp -r "$peer"/. "$out/peer"/ && chmod -R u+w "$out/peer"
  # Keep an installed node_modules between runs: npm fetches only when it is missing.
  cache=${TMPDIR:-/tmp}/td-peer-node_modules
  [ -d "$cache" ] && cp -r "$cache" "$out/peer/node_modules"
  COUNTS=$counts "$out/peer/run.sh" >"$out/peer.txt"
  [ -d "$cache" ] || cp -r "$out/peer/node_modules" "$cache"
  if [ -f "$web/spritepage/td_spritepage.wasm" ]; then
    chromium=${CHROMIUM:-$(command -v chromium || true)}
    # Debian's /usr/bin/chromium is a wrapper script; playwright wants the browser binary itself.
    [ "$chromium" = /usr/bin/chromium ] && [ -x /usr/lib/chromium/chromium ] && chromium=/usr/lib/chromium/chromium
    CHROMIUM=$chromium COUNTS=$counts node "$here/sprites/page/run-page.mjs" "$web/spritepage" \
      "$out/peer/node_modules/playwright-core" >"$out/page.txt" || true
  else
    echo "no sprite page in $web (build the web preset's td_spritepage)" >&2
  fi
else
  echo "no peer at $peer" >&2
fi

for t in software window peer page; do
  [ -s "$out/$t.txt" ] || continue
  echo "== $t"
  cat "$out/$t.txt"
  echo
done

# Ratios: ours over the peer's for the largest N, the peer's over ours for ms per frame (both
# read as "times better").
cat "$out"/*.txt | awk '
  $1 == "sprites" || $1 == "bunnymark" {
    ours = $1 == "sprites"; f = ours ? 4 : 3  # our rows name the scale or renderer too
    name = ours ? $1 " " $2 " " $3 : $1 " " $2
    key[name] = 1
    v[name, $f] = ($f == "max") ? $(f + 5) : $(f + 1)
  }
  END {
    printf "\n%-30s %-14s %10s %10s %8s\n", "ours", "vs peer", "max N", "peer N", "ratio"
    for (o in key) if (o ~ /^sprites/) for (p in key) if (p ~ /^bunnymark/) {
      if (v[p, "max"] > 0) printf "%-30s %-14s %10d %10d %7.1fx\n", o, p, v[o, "max"], v[p, "max"], v[o, "max"] / v[p, "max"]
      split("N=1000 N=10000 N=50000", ns, " ")
      for (i = 1; i <= 3; i++) if (v[o, ns[i]] > 0 && v[p, ns[i]] > 0)
        printf "%-30s %-14s %10s %7.2f ms %7.2f ms %6.1fx\n", o, p, ns[i], v[o, ns[i]], v[p, ns[i]], v[p, ns[i]] / v[o, ns[i]]
    }
  }'
