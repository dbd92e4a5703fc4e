#!/usr/bin/env bash
# Builds the browser build and runs its tests: the unit suite under node, the build's progress
# figures (tests/web/progress_test.sh), the page's file server against hostile requests
# (tests/web/serve_test.js), then the page in headless Chromium: a first visit's bytes on the
# wire (tests/web/wire_test.js) and the game (tests/web/browser_test.js). With a folder argument
# the browser test writes its screenshots there. Usage: scripts/web_test.sh [SCREENSHOT_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web_build.sh "${WEB_JOBS:-$(nproc)}"
ctest --preset web
bash tests/web/progress_test.sh
node --test --test-reporter=spec tests/web/serve_test.js
NODE_PATH=$PWD/.cache/web/npm/node_modules node tests/web/wire_test.js build/web/apps/web
NODE_PATH=$PWD/.cache/web/npm/node_modules node tests/web/browser_test.js build/web/apps/web "$@"
NODE_PATH=$PWD/.cache/web/npm/node_modules node tests/web/hud_shapes.js build/web/apps/web "$@"
NODE_PATH=$PWD/.cache/web/npm/node_modules node tests/web/app_test.js build/web/apps/web
NODE_PATH=$PWD/.cache/web/npm/node_modules node tests/web/phone_play_test.js build/web/apps/web
NODE_PATH=$PWD/.cache/web/npm/node_modules node tests/web/draw_calls_test.js build/web/apps/web
