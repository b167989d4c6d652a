#!/usr/bin/env bash
# The engine tests under a display of their own (WebGL 2 wants one) and a sound server that
# plays into nothing (without one, Firefox never lets sound start).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime
pulse_pid=""
cleanup() { [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null; rm -rf "$runtime"; }
trap cleanup EXIT
pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n --log-target=stderr --log-level=error \
  --load=module-native-protocol-unix --load="module-null-sink sink_name=nothing" \
  --load="module-always-sink" 2>"$runtime/pulse.log" &
pulse_pid=$!
for _ in $(seq 50); do [ -S "$runtime/pulse/native" ] && break; sleep 0.1; done
[ -S "$runtime/pulse/native" ] || { echo "no sound server:"; cat "$runtime/pulse.log"; exit 1; }
xvfb-run -a -s "-screen 0 1280x800x24" node --test "$here/engines.test.mjs"
