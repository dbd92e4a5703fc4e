#!/usr/bin/env bash
# Sets up the browser build (scripts/web_setup.sh), builds its libraries once per source version
# (scripts/web_deps.sh) and builds the `web` preset: all of it (the page in build/web/apps/web
# and the unit suite for node), or the one TARGET given (motorcade_page: the page alone, with its
# compressed copies). Says each step on stderr, with a progress figure for the builds; the
# build's own output is in build/web/build.log. Usage: scripts/web_build.sh [jobs] [TARGET]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/progress.sh
jobs=${1:-$(nproc)}
target=${2:-}
echo "web: 1/4 setting up (emscripten, chromium, the libraries' sources)" >&2
bash scripts/web_setup.sh
echo "web: 2/4 the libraries" >&2
deps=$(bash scripts/web_deps.sh "$jobs" | tail -n 1)
# Emscripten's optimiser at -O1 and above runs on Debian's node modules.
export NODE_PATH=/usr/share/nodejs
echo "web: 3/4 configuring build/web" >&2
cmake --preset web -DMOTORCADE_WEB_DEPS="$deps" >/dev/null
with_progress "web: 4/4 building ${target:-the page and the unit suite}" build/web/build.log \
  cmake --build --preset web -j "$jobs" ${target:+--target "$target"}
