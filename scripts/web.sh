#!/usr/bin/env bash
# Sets up the machine, builds the game's browser page, and serves it on 127.0.0.1 (a local
# server; it prints the address to open). Usage: scripts/web.sh [PORT] [HOST]
# A phone on the same network can open the page when you give the machine's address as HOST on
# purpose; by default nothing outside this machine can reach it.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
host=${2:-127.0.0.1}
# The page alone: the unit suite is the test command's (scripts/web_test.sh).
bash scripts/web_build.sh "${WEB_JOBS:-$(nproc)}" motorcade_page
exec node tests/web/serve.js build/web/apps/web "$port" "$host"
