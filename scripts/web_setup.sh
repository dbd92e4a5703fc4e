#!/usr/bin/env bash
# Sets up the browser build: Debian's emscripten and chromium, the source packages of the
# libraries the web build compiles itself (Bullet, SQLite, SDL2, Dear ImGui), and puppeteer-core
# for the browser test. Idempotent: when everything is present it only checks and returns.
#
# The sources come through a private APT configuration under .cache/web/apt: its own sources
# list, with deb-src lines for the archives the machine's own sources already use, and its own
# state and cache folders. The system's APT configuration is only read, never changed.
set -euo pipefail
cd "$(dirname "$0")/.."

cache=${MOTORCADE_WEB_CACHE:-$PWD/.cache/web}
source_packages=(bullet sqlite3 libsdl2 imgui)

if [[ $(id -u) -ne 0 ]]; then sudo=sudo; else sudo=; fi

# The toolchain, the browser, dpkg-source (to unpack source packages), tclsh (SQLite makes its
# one-file source with it), rsvg-convert (the page's icons from the game's SVG icon) and the
# headers the game takes from the machine as they are (nlohmann-json, CLI11, stb).
packages=(emscripten chromium dpkg-dev tcl nodejs npm nlohmann-json3-dev libcli11-dev libstb-dev
  librsvg2-bin fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
# A machine with Node.js from elsewhere already has node and npm.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs/}")
  missing=("${missing[@]/npm/}")
fi
read -r -a missing <<<"${missing[*]}"
if ((${#missing[@]} > 0)); then
  echo "web setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The deb-src lines of the archives the machine's binary packages come from.
apt_dir=$cache/apt
write_private_sources() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
  local list=$apt_dir/sources.list
  : >"$list"
  if [[ -f /etc/apt/sources.list ]]; then
    grep -E '^\s*deb\s' /etc/apt/sources.list | sed -E 's/^\s*deb\s/deb-src /' >>"$list" || true
  fi
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" ]] || continue
    # deb822 stanzas: keep those of type deb, as deb-src.
    awk -v RS= -v ORS='\n\n' '/(^|\n)Types:([^\n]* )?deb( |\n|$)/ && /debian/ {
      gsub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" \
      >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  for f in /etc/apt/sources.list.d/*.list; do
    [[ -f "$f" ]] || continue
    grep -E '^\s*deb\s.*debian' "$f" | sed -E 's/^\s*deb\s/deb-src /' >>"$list" || true
  done
}

apt_private() {
  apt-get -q \
    -o Dir::Etc::SourceList="$apt_dir/sources.list" \
    -o Dir::Etc::SourceParts="$apt_dir/sources.list.d" \
    -o Dir::State::Lists="$apt_dir/lists" \
    -o Dir::State::status=/var/lib/dpkg/status \
    -o Dir::Cache="$apt_dir/cache" \
    -o APT::Sandbox::User="$(id -un)" \
    "$@"
}

# One folder per source package, named by its version, holding the unpacked tree.
src_dir=$cache/src
need_sources=()
for p in "${source_packages[@]}"; do
  [[ -f "$src_dir/$p.version" && -d "$src_dir/$p" ]] || need_sources+=("$p")
done
if ((${#need_sources[@]} > 0)); then
  write_private_sources
  echo "web setup: fetching the sources of ${need_sources[*]}"
  apt_private update -qq
  mkdir -p "$src_dir/fetch"
  for p in "${need_sources[@]}"; do
    rm -rf "$src_dir/fetch/"*
    (cd "$src_dir/fetch" && apt_private source -qq --only-source "$p" >/dev/null)
    tree=$(find "$src_dir/fetch" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    version=$(cd "$tree" && dpkg-parsechangelog -S Version)
    rm -rf "${src_dir:?}/$p"
    mv "$tree" "$src_dir/$p"
    echo "$version" >"$src_dir/$p.version"
  done
  rm -rf "$src_dir/fetch"
fi

# puppeteer-core for the browser test, at the version the lock file names (the 24 series runs
# on Node.js 20; it uses the machine's chromium, never a download of its own).
npm_dir=$cache/npm
if ! cmp -s tests/web/package-lock.json "$npm_dir/package-lock.json" 2>/dev/null ||
  [[ ! -d "$npm_dir/node_modules/puppeteer-core" ]]; then
  mkdir -p "$npm_dir"
  cp tests/web/package.json tests/web/package-lock.json "$npm_dir/"
  echo "web setup: installing puppeteer-core"
  (cd "$npm_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
fi
