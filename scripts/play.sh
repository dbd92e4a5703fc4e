#!/usr/bin/env bash
# Sets up the machine, builds, and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh default >/dev/null
exec build/default/apps/motorcade/motorcade --help
