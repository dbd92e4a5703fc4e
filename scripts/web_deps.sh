#!/usr/bin/env bash
# Builds the browser build's libraries from the source packages that scripts/web_setup.sh
# fetched, and installs them into .cache/web/lib/<key>, where the key names the source versions
# and this recipe. A second call with the same sources and recipe only checks and returns.
# Says on stderr what it builds, with a progress figure; prints the install folder on its last
# line. Usage: scripts/web_deps.sh [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/progress.sh

cache=${MOTORCADE_WEB_CACHE:-$PWD/.cache/web}
jobs=${1:-$(nproc)}
src=$cache/src

# The key changes with any source version or with this recipe.
key=$(cat "$src"/{bullet,sqlite3,libsdl2,imgui}.version scripts/web_deps.sh \
  cmake/web/deps/CMakeLists.txt "$(command -v emcc)" | sha256sum | cut -c1-16)
prefix=$cache/lib/$key
# No shared "current" link: worktrees on other recipes share this cache, and each build names
# its own folder (scripts/web_build.sh passes the printed one to the web preset).
if [[ -f "$prefix/done" ]]; then
  echo "web deps: built already ($key)" >&2
  echo "$prefix"
  exit 0
fi

work=$cache/work/$key
rm -rf "$work" "$prefix"
mkdir -p "$work"
# Emscripten's optimiser runs on Debian's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# SDL2's configure runs some 300 checks one after another (each a compiler start): it runs on
# its own beside the SQLite source and the other libraries' build, which use the other cores.
# Its figures come as whole lines (as in a CI log), so that they never overwrite the others'.
echo "web deps: building the libraries once for this source version ($key)" >&2
with_progress "web deps: SDL2, configuring (beside the others)" "$work/sdl2-configure.log" \
  emcmake cmake -S "$src/libsdl2" -B "$work/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_THREADS=OFF -DSDL_TEST=OFF \
  -DCMAKE_INSTALL_PREFIX="$prefix" 2> >(cat >&2) &
sdl2_configure=$!

# SQLite's amalgamation is made by its own build on the machine (it needs tclsh), then compiled
# for the web below.
others() {
  mkdir -p "$work/sqlite"
  with_progress "web deps: SQLite's one-file source" "$work/sqlite.log" \
    bash -c 'cd "$1" && "$2/sqlite3/configure" --disable-tcl --disable-readline &&
      make -s sqlite3.c' _ "$work/sqlite" "$src" || return
  with_progress "web deps: Bullet, SQLite and Dear ImGui, configuring" \
    "$work/deps-configure.log" \
    emcmake cmake -S cmake/web/deps -B "$work/deps" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSOURCES="$src" -DSQLITE_AMALGAMATION="$work/sqlite" -DCMAKE_INSTALL_PREFIX="$prefix" || return
  with_progress "web deps: Bullet, SQLite and Dear ImGui" "$work/deps.log" \
    cmake --build "$work/deps" -j "$jobs" || return
  cmake --install "$work/deps" >/dev/null
}
others_status=0
others || others_status=$?
# The configure is waited for whatever happened, so that no step outlives the script.
sdl2_status=0
wait "$sdl2_configure" || sdl2_status=$?
((others_status == 0)) || exit "$others_status"
((sdl2_status == 0)) || exit "$sdl2_status"

# SDL2 with its own CMake project: static, no threads (the page has one).
with_progress "web deps: SDL2" "$work/sdl2.log" cmake --build "$work/sdl2" -j "$jobs"
cmake --install "$work/sdl2" >/dev/null

rm -rf "$work"
touch "$prefix/done"
echo "$prefix"
