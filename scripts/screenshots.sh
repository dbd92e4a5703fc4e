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
# keeps the last frame of each as NAME_portrait.png and NAME_landscape.png. The shots and their
# two shapes play at once, each from its own copy of the data folder.
shot() {
  local name=$1 frames=$2 pids=()
  shift 2
  for shape in portrait:720x1280 landscape:1280x720; do
    local dir="$work/$name-${shape%%:*}"
    mkdir -p "$dir"
    if [[ -n "${data:-}" ]]; then cp -r "$data/." "$dir/"; fi
    "$bin" play --level 0 --data-dir "$dir" --no-sound --size "${shape#*:}" --frames "$frames" \
      --screenshot "$out/${name}_${shape%%:*}.png" "$@" >/dev/null &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  echo "screenshots: $out/${name}_portrait.png $out/${name}_landscape.png"
}

# The autopilot drives with the police lights on (one tap of F): their beams turn on the lead
# guard's roof.
shot driving 300 --autopilot --lights &
shots=($!)
# A protestor that ran at the president knocked down beside its car in a burst of red.
shot knockdown 1730 --autopilot &
shots+=($!)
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
shot failed 640 --input "$work/straight.jsonl" &
shots+=($!)
# The finish: confetti over the arch while the president drives to the podium.
shot confetti 2010 --autopilot &
shots+=($!)
# A headless win of level 1 opens the panel before level 2; its 85 in the wallet would afford all
# four tiles, so the wallet is set to 55: the panel then offers the guard (40) and income (50)
# upgrades, and not the speed (70) and president (60) ones.
data=$work/wallet
mkdir -p "$data"
"$bin" run --level 0 --data-dir "$data" --events none >/dev/null
python3 -c 'import sqlite3, sys
with sqlite3.connect(sys.argv[1]) as db:
    db.execute("UPDATE motorcade_values SET value = 55.0 WHERE key = ?", ("Money",))' \
  "$data/motorcade.db"
shot upgrade 2
for pid in "${shots[@]}"; do wait "$pid"; done
