#!/usr/bin/env bash
# A monkey campaign on every core: seeds FIRST..FIRST+SEEDS-1, EVENTS events each, one process
# a core. Usage: tests/monkey/campaign.sh [SEEDS [EVENTS [FIRST [BUILD]]]]
# (defaults: 40 seeds of 250000 events from seed 1000, on build/; JOBS=N sets the processes). Prints each seed's line, the
# total, and any failing seed's shortest script (written to BUILD/tests/monkey/).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seeds=${1:-40}
events=${2:-250000}
first=${3:-1000}
build=${4:-$root/build}
out=$build/tests/monkey
mkdir -p "$out"
log=$(mktemp)
status=0
seq "$first" $((first + seeds - 1)) |
  xargs -P "${JOBS:-$(nproc)}" -I{} "$build/td_monkey" --seeds {} --events "$events" --out "$out" >"$log" || status=1
cat "$log"
awk '/^seed / { for (i = 3; i <= NF; ++i) { split($i, kv, "="); sum[kv[1]] += kv[2] } n++ }
     END { printf "total over %d seeds: events=%d frames=%d simulated=%.2fh covers=%d shops=%d kitchens=%d finals=%d play-throughs=%d cpu=%.1fs events/s/core=%.0f\n",
           n, sum["events"], sum["frames"], sum["simulated"], sum["covers"], sum["shops"], sum["kitchens"], sum["finals"],
           sum["play-throughs"], sum["wall"], sum["events"] / sum["wall"] }' "$log"
rm -f "$log"
exit $status
