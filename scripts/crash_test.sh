#!/usr/bin/env bash
# Kills `motorcade run` with SIGKILL at random moments during KILLS runs (default 200) that pick
# up money and buy upgrades, and checks after each kill that the store opens and holds the last
# writes the run committed. Then kills a run inside every purchase it makes, right after each
# line of the purchase's store journal (the program's own hook), and checks that the store holds
# the whole purchase or none of it. Prints the number of kills (those inside purchases apart) and
# of failures; non-zero on a failure. The default test suite runs the same tests with 20 random
# kills and the kills inside the first four purchases.
set -euo pipefail
cd "$(dirname "$0")/.."
kills="${1:-200}"
bash scripts/build.sh default
MOTORCADE_CRASH_KILLS="$kills" build/default/tests/motorcade_tests \
  --gtest_filter='CrashSafety.*'
