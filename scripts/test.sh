#!/usr/bin/env bash
# Sets up the machine, builds, and runs the whole test suite. The window tests need a display:
# the suite runs on a virtual one when xvfb-run is there (scripts/setup.sh installs it), and
# those tests skip themselves otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh default
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset default
else
  echo "test: xvfb-run not found; the window display tests skip"
  ctest --preset default
fi
