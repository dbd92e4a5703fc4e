#!/usr/bin/env bash
# Builds the default preset, runs the benchmarks, then times `motorcade run --levels 6` and
# reports its simulated seconds per wall second (median of five runs) and its peak memory.
#   bash scripts/bench.sh                      # every benchmark
#   bash scripts/bench.sh 'BM_(Level|Stress)'  # a filter over the benchmark names
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" >/dev/null

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)," \
  "load $(cut -d' ' -f1-3 /proc/loadavg)"
build/default/bench/motorcade_bench --benchmark_filter="${1:-.}"

# The run: five times from a fresh data folder each; the median wall time and the largest peak.
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
walls=()
peak=0
for i in 1 2 3 4 5; do
  rm -rf "$data/store"
  start=$(date +%s.%N)
  /usr/bin/time -v -o "$data/time.txt" build/default/apps/motorcade/motorcade run --levels 6 \
    --data-dir "$data/store" --events none >"$data/run.txt"
  end=$(date +%s.%N)
  walls+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')")
  kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$data/time.txt")
  ((kb > peak)) && peak=$kb
done
simulated=$(sed -n 's/.* frames, \([0-9.]*\) simulated seconds.*/\1/p' "$data/run.txt")
wall=$(printf '%s\n' "${walls[@]}" | sort -n | sed -n 3p)
awk -v sim="$simulated" -v wall="$wall" -v kb="$peak" -v all="${walls[*]}" 'BEGIN {
  printf "run --levels 6: %.1f simulated s in %.3f wall s (median of 5: %s) = %.0f simulated s per wall s; peak %.1f MB\n",
    sim, wall, all, sim / wall, kb / 1024 }'
