#!/usr/bin/env bash
# Takes the README's screenshots (docs/screenshots/) from level 1 of the game's own content, each
# in a portrait 720x1280 and a landscape 1280x720 window: counted frames of 1/60 s, each run from
# a fresh data folder, so the same build gives the same pictures. Without a display it runs
# itself on a virtual one (xvfb-run).
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1280x24" bash "$0" "$@"
fi
bash scripts/build.sh default >/dev/null
bin=build/default/apps/motorcade/motorcade
out=docs/screenshots
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot NAME FRAMES [play options...]: plays FRAMES frames of level 1 in both window shapes and
# keeps the last frame of each as NAME_portrait.png and NAME_landscape.png.
shot() {
  local name=$1 frames=$2
  shift 2
  for shape in portrait:720x1280 landscape:1280x720; do
    local dir="${data:-$work/$name-${shape%%:*}}"
    mkdir -p "$dir"
    "$bin" play --level 0 --data-dir "$dir" --no-sound --size "${shape#*:}" --frames "$frames" \
      --screenshot "$out/${name}_${shape%%:*}.png" "$@" >/dev/null
    echo "screenshots: $out/${name}_${shape%%:*}.png"
  done
}

# The autopilot drives with the police lights on (one tap of F): their beams turn on the lead
# guard's roof.
shot driving 300 --autopilot --lights
# A protestor thrown off a guard car in a burst of red.
shot knockdown 472 --autopilot
# Held down without steering, the president runs into the first crash wall: the failure menu.
python3 - "$work/straight.jsonl" <<'PY'
import json, sys
frames = [{}] * 4 + [{"press": True, "held": True, "pos": [540.0, 864.0]}] + \
    [{"held": True, "pos": [540.0, 864.0]}] * 795
lines = [{"format": "motorcade-input", "version": 1, "seed": 1, "dt": 1 / 60, "level": 0,
          "levels": 1, "buy": False, "store": {}, "frames": len(frames)}] + frames + \
    [{"end": "0000000000000000"}]
open(sys.argv[1], "w").write("".join(json.dumps(line) + "\n" for line in lines))
PY
shot failed 640 --input "$work/straight.jsonl"
# The finish: confetti over the arch while the president drives to the podium.
shot confetti 2010 --autopilot
# A headless win of level 1 puts its pickups (55) in the wallet: the panel then offers the guard
# and income upgrades, and not the speed and president ones.
data=$work/wallet
mkdir -p "$data"
"$bin" run --level 0 --data-dir "$data" --events none >/dev/null
shot upgrade 2
