#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz") and runs each on a copy of its seed corpus: the scene
# loader for a third of SECONDS (default 60), the whole game session (mutated content loaded
# with the authoring contract and played headless) for the rest. The session's seeds are made
# from the shipped content: each scene, with the upgrade tables and the president's template.
# Exits non-zero on a crash, a leak, a hang, an abort or a sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/loader" "$work/session"
cp fuzz/corpus/scene_loader/* "$work/loader/"
for scene in content/scenes/*.json; do
  seed="$work/session/$(basename "$scene" .json)"
  for file in "$scene:scenes/level_1.json" content/upgrades.json:upgrades.json \
    content/templates/cars/president_0.json:templates/cars/president_0.json; do
    printf '=====%s\n' "${file#*:}" >>"$seed"
    cat "${file%%:*}" >>"$seed"
  done
done
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
loader_seconds=$((seconds / 3 > 0 ? seconds / 3 : 1))
build/fuzz/fuzz/scene_loader_fuzz -max_total_time="$loader_seconds" -print_final_stats=1 \
  -artifact_prefix=build/fuzz/ "$work/loader"
# A level plays at most 1,200 frames; an input that takes longer than 20 s is a hang.
build/fuzz/fuzz/session_fuzz -max_total_time="$((seconds - loader_seconds))" -timeout=20 \
  -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix=build/fuzz/session- "$work/session"
