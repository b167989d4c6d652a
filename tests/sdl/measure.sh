#!/usr/bin/env bash
# Whole-process figures of the desktop app under a private Xvfb:
#   start-up to the first frame shown and to the preloader's (the first of the module the shell
#   loads), CPU while the preloader waits, peak memory.
# Usage: tests/sdl/measure.sh BUILD_DIR [opengl]   (opengl: SDL's GL renderer instead of
# the software painting chosen on a display without a GPU)
set -euo pipefail
build=${1:?build folder}
driver=${2:-}
export SDL_AUDIODRIVER=dummy
[ -n "$driver" ] && export SDL_RENDER_DRIVER=$driver
exec 3< <(Xvfb -displayfd 1 -screen 0 1024x640x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r _ xpid <&3
read -r display <&3
export DISPLAY=:$display
trap 'kill $xpid 2>/dev/null || true' EXIT

starts=() loaded=()
for _ in $(seq 1 15); do
  lines=$("$build/td_sdl_probe" 60 2>&1 >/dev/null)
  starts+=("$(echo "$lines" | awk '/^first frame shown/ {print $5}')")
  loaded+=("$(echo "$lines" | awk '/loaded module/ {print $9}')")
done
summary() {
  local sorted
  sorted=$(printf '%s\n' "$@" | sort -n)
  echo "min $(echo "$sorted" | head -1)  median $(echo "$sorted" | sed -n 8p)  max $(echo "$sorted" | tail -1)"
}
echo "start-up to first frame (ms, 15 runs): $(summary "${starts[@]}")"
echo "start-up to the loaded module's first frame, the preloader (ms, 15 runs): $(summary "${loaded[@]}")"

out=$(mktemp -d)
/usr/bin/time -v "$build/turkey-dinner" >"$out/stdout" 2>"$out/time" &
sleep 0.5
app=$(pgrep -n -P $! turkey-dinner || echo $!)
sleep 4.5  # the preloader has reached its last frame and waits there
ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
a=$(ticks); sleep 10; b=$(ticks)
echo "CPU while the preloader waits: $(echo "scale=1; ($b - $a) * 100 / $(getconf CLK_TCK) / 10" | bc)% of one core"
xdotool key Menu
wait
echo "peak memory: $(awk '/Maximum resident/ {printf "%.1f MB", $6 / 1024}' "$out/time") (exit status $(awk '/Exit status/ {print $3}' "$out/time"))"
rm -rf "$out"
