#!/usr/bin/env bash
# Builds the browser build and runs its tests: the unit suite under node, then the page in
# headless Chromium (tests/web/browser_test.js). With a folder argument the browser test writes
# its screenshots there. Usage: scripts/web_test.sh [SCREENSHOT_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web_build.sh "${WEB_JOBS:-$(nproc)}"
ctest --preset web
NODE_PATH=$PWD/.cache/web/npm/node_modules node tests/web/browser_test.js build/web/apps/web "$@"
NODE_PATH=$PWD/.cache/web/npm/node_modules node tests/web/draw_calls_test.js build/web/apps/web
