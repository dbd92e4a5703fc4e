#!/usr/bin/env bash
# The web scripts' build progress (scripts/progress.sh), off a terminal as in a CI log: a ninja
# build shows its name, then a line at its first step and at each tenth, a configure step counts its checks, and a failing step keeps
# its status through the pipe and shows the end of its log. Usage: progress_test.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/progress.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "progress test: $*" >&2
  exit 1
}

ninja_like() { for i in $(seq 1 40); do echo "[$i/40] Building CXX object $i.o"; done; }
shown=$(with_progress "libs" "$work/ninja.log" ninja_like 2>&1 >/dev/null)
expected=$(echo libs; echo "libs: 2% (1/40)"; for p in 10 20 30 40 50 60 70 80 90 100; do echo "libs: $p% ($((p * 40 / 100))/40)"; done)
[[ "$shown" == "$expected" ]] || fail "a build of 40 steps showed: $shown"
[[ $(wc -l <"$work/ninja.log") -eq 40 ]] || fail "the log does not hold the build's output"

configure_like() { for i in $(seq 1 120); do echo "-- Looking for header$i.h - found"; done; }
shown=$(with_progress "sdl" "$work/configure.log" configure_like 2>&1 >/dev/null)
[[ "$shown" == $'sdl\nsdl: 50 checks\nsdl: 100 checks' ]] || fail "a configure of 120 checks showed: $shown"

failing() {
  echo "[1/3] Building one.o"
  echo "one.c:1: error: the reason"
  return 7
}
status=0
shown=$(with_progress "page" "$work/failing.log" failing 2>&1 >/dev/null) || status=$?
((status == 7)) || fail "a step that failed with 7 returned $status"
[[ "$shown" == *"page: failed; the end of $work/failing.log:"* && "$shown" == *"the reason"* ]] ||
  fail "a failing step showed: $shown"
echo "progress test: passed"
