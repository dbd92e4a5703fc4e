#!/usr/bin/env bash
# Kills `motorcade run` with SIGKILL at random moments during KILLS runs (default 200) that pick
# up money and buy upgrades, and checks after each kill that the store opens and holds the last
# writes the run committed. Prints the number of kills and of failures; non-zero on a failure.
# The default test suite runs the same test with 20 kills.
set -euo pipefail
cd "$(dirname "$0")/.."
kills="${1:-200}"
bash scripts/build.sh default
MOTORCADE_CRASH_KILLS="$kills" build/default/tests/motorcade_tests \
  --gtest_filter='CrashSafety.*'
