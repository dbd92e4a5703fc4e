#!/usr/bin/env bash
# Sets up the machine, builds, and runs the whole test suite: in the default build, then in the
# browser build (scripts/web_test.sh: under node and in headless Chromium), then the fuzz targets
# (scene loader, whole session) for a bounded time (FUZZ_SECONDS, default 30 in all), then the
# suite again under AddressSanitizer + UndefinedBehaviorSanitizer (preset "asan"). The window
# tests need a display:
# the suites run on a virtual one when xvfb-run is there (scripts/setup.sh installs it), and
# those tests skip themselves otherwise. Stops at the first failing step.
set -euo pipefail
cd "$(dirname "$0")/.."

# The four builds and the browser libraries take about 4 GB beside the sources (see the README);
# on a fuller disk the command says so at once instead of a compiler failing on it halfway.
free_mb=$(df -Pm . | awk 'NR == 2 {print $4}')
if (( free_mb < 5000 )); then
  echo "test: warning: ${free_mb} MB free on this disk; the whole test command writes about 4 GB of builds" >&2
fi

suite() {
  local preset=$1
  bash scripts/build.sh "$preset"
  if command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset "$preset"
  else
    echo "test: xvfb-run not found; the window display tests skip"
    ctest --preset "$preset"
  fi
}

suite default
# The browser build: the unit suite under node and the page in headless Chromium.
bash scripts/web_test.sh
# The fuzz run comes before the sanitizer suite so that the run ends on the test runner's summary.
bash scripts/fuzz.sh "${FUZZ_SECONDS:-30}"
# The asan build stops at the first report (-fno-sanitize-recover), so a finding fails its test.
# Leak checking is off: the GL driver and the desktop bus that SDL loads keep a few allocations
# until exit in modules already unloaded by then, which no suppression can name.
export UBSAN_OPTIONS="print_stacktrace=1"
export ASAN_OPTIONS="detect_leaks=0"
suite asan
