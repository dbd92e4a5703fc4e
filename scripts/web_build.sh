#!/usr/bin/env bash
# Sets up the browser build (scripts/web_setup.sh), builds its libraries once per source version
# (scripts/web_deps.sh) and builds the `web` preset: the page in build/web/apps/web and the unit
# suite for node. Usage: scripts/web_build.sh [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
bash scripts/web_setup.sh
deps=$(bash scripts/web_deps.sh "$jobs" | tail -n 1)
# Emscripten's optimiser at -O1 and above runs on Debian's node modules.
export NODE_PATH=/usr/share/nodejs
cmake --preset web -DMOTORCADE_WEB_DEPS="$deps" >/dev/null
cmake --build --preset web -j "$jobs"
