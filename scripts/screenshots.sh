#!/usr/bin/env bash
# Takes the README's screenshots (docs/screenshots/) from level 0 of the game's own content:
# counted frames of 1/60 s in a 1280x720 window, each run from a fresh data folder, so the same
# build gives the same pictures. Without a display it runs itself on a virtual one (xvfb-run).
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" bash "$0" "$@"
fi
bash scripts/build.sh default >/dev/null
bin=build/default/apps/motorcade/motorcade
out=docs/screenshots
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME FRAMES [play options...]: plays FRAMES frames of level 0 and keeps the last.
shot() {
  local name=$1 frames=$2
  shift 2
  mkdir -p "$work/$name"
  "$bin" play --level 0 --data-dir "${data:-$work/$name}" --no-sound --size 1280x720 \
    --frames "$frames" --screenshot "$out/$name.png" "$@" >/dev/null
  echo "screenshots: $out/$name.png"
}

# Before the first press: the street from the chase camera and the upgrade panel, nothing
# affordable with an empty wallet.
shot start 2
# The autopilot drives; the three guards keep their slots around the president's car.
shot driving 300 --autopilot
# "Not a scratch!" a few seconds in, after the first pickups without a hit.
shot toast 400 --autopilot
# The success menu, after the finish line and before the autopilot taps on.
shot success 2065 --autopilot
# A headless win of level 0 first puts its pickups in the wallet; the panel then offers the
# guard upgrade.
data=$work/wallet
mkdir -p "$data"
"$bin" run --level 0 --data-dir "$data" --events none >/dev/null
shot upgrade 2
