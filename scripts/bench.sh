#!/usr/bin/env bash
# Builds the default preset, runs the benchmarks, then times `motorcade run --levels 6` and
# reports its simulated seconds per wall second and its peak memory.
#   bash scripts/bench.sh                      # every benchmark
#   bash scripts/bench.sh 'BM_(Level|Stress)'  # a filter over the benchmark names
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" >/dev/null

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)," \
  "load $(cut -d' ' -f1-3 /proc/loadavg)"
build/default/bench/motorcade_bench --benchmark_filter="${1:-.}"

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
/usr/bin/time -v -o "$data/time.txt" build/default/apps/motorcade/motorcade run --levels 6 \
  --data-dir "$data/store" --events none >"$data/run.txt"
simulated=$(sed -n 's/.* frames, \([0-9.]*\) simulated seconds.*/\1/p' "$data/run.txt")
wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$data/time.txt" |
  awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$data/time.txt")
awk -v sim="$simulated" -v wall="$wall" -v kb="$peak" 'BEGIN {
  printf "run --levels 6: %.1f simulated s in %.2f wall s = %.0f simulated s per wall s; peak %.1f MB\n",
    sim, wall, sim / wall, kb / 1024 }'
