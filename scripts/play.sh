#!/usr/bin/env bash
# Sets up the machine, builds, and plays the game: in a window when a display is available,
# otherwise headless with the autopilot, six levels in a row. Extra arguments go to motorcade.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh default >/dev/null
bin=build/default/apps/motorcade/motorcade
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]] && "$bin" play --help >/dev/null 2>&1; then
  exec "$bin" play "$@"
fi
# Headless the game prints only the progress bar and the summary; --events text shows the rest.
exec "$bin" run --levels 6 --events none "$@"
