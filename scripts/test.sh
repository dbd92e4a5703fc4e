#!/usr/bin/env bash
# Sets up the machine, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh default
ctest --preset default
# The window tests need a display: they skip in the run above and run here on a virtual one.
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x720x24" build/default/tests/motorcade_tests \
    --gtest_filter='WindowDisplayTest.*'
else
  echo "test: xvfb-run not found; the window display tests were skipped"
fi
