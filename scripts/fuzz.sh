#!/usr/bin/env bash
# Builds the loader's fuzz target (preset "fuzz") and runs it for SECONDS (default 60) on a copy
# of the seed corpus. Exits non-zero on a crash, a leak or a sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
cp fuzz/corpus/scene_loader/* "$corpus/"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
build/fuzz/fuzz/scene_loader_fuzz -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix=build/fuzz/ "$corpus"
