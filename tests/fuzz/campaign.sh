#!/usr/bin/env bash
# A fuzzing campaign over every target, on the fuzz build (cmake --preset fuzz && cmake --build
# --preset fuzz). Usage: tests/fuzz/campaign.sh [SECONDS [WORKERS [TARGET...]]]
#   SECONDS  how long each target runs (default 3600)
#   WORKERS  processes in all, shared out over the targets (default: all cores)
# Targets run side by side; each keeps its corpus in build-fuzz/tests/fuzz/corpus/NAME, writes
# any failing input to build-fuzz/tests/fuzz/findings/, and its logs to build-fuzz/tests/fuzz/logs/.
# At the end a table gives each target's executions (summed over every campaign whose logs are
# still there), coverage and findings.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-fuzz
seconds=${1:-3600}
workers=${2:-$(nproc)}
shift $(( $# > 2 ? 2 : $# ))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(package sound sources script)
declare -A max_len=([package]=65536 [sound]=16384 [sources]=8192 [script]=4096)
out=$build/tests/fuzz
mkdir -p "$out/findings" "$out/logs"
export LSAN_OPTIONS=suppressions=$root/cmake/lsan.supp
pids=()
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  n=$(( workers / ${#targets[@]} + (i < workers % ${#targets[@]} ? 1 : 0) ))
  [ "$n" -gt 0 ] || n=1
  mkdir -p "$out/corpus/$t"
  for w in $(seq 1 "$n"); do
    "$build/td_fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="${max_len[$t]}" \
      -print_final_stats=1 -dict="$root/tests/fuzz/dict/$t.dict" -artifact_prefix="$out/findings/$t-" \
      "$out/corpus/$t" "$out/seeds/$t" >"$out/logs/$t-$(date +%s)-$w.log" 2>&1 &
    pids+=($!)
  done
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
printf '%-8s %14s %8s %8s %9s\n' target executions cov ft findings
for t in "${targets[@]}"; do
  runs=$(for l in "$out/logs/$t"-*.log; do grep -aoE '^#[0-9]+' "$l" | tail -1 | tr -d '#'; done | grep . | paste -sd+ | bc)
  last=$(grep -h "DONE\|pulse\|NEW\|REDUCE" "$out/logs/$t"-*.log | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  found=$(find "$out/findings" -name "$t-*" | wc -l)
  printf '%-8s %14s %8s %8s %9s\n' "$t" "${runs:-0}" "${cov:-?}" "${ft:-?}" "$found"
done
exit $status
