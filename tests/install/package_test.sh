#!/usr/bin/env bash
# The game as a user installs it: `cmake --install` into a temporary DESTDIR, and the Debian
# package CPack makes, unpacked into another. From each, with nothing of the source or build
# tree to lean on (no --content, no MOTORCADE_CONTENT, a clean environment, the tree moved after
# the install), the program plays a level. Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "package test: $*" >&2
  exit 1
}

# Plays one level with the program under ROOT/usr/bin, in a clean environment.
play_from() {
  local root=$1 out
  out=$(cd "$work" && env -i HOME="$work/home" PATH=/usr/bin:/bin \
    "$root/usr/bin/motorcade" run --levels 1 --events none --data-dir "$work/data-$(basename "$root")") ||
    fail "motorcade run --levels 1 from $root exited $?: $out"
  grep -q "^  Level 1 (scene 0): win" <<<"$out" || fail "no won level in: $out"
}

expect_files() {
  local root=$1
  for f in usr/bin/motorcade usr/lib/motorcade/libmotorcade_play.so usr/share/motorcade/build.json \
    usr/share/motorcade/scenes/level_1.json usr/share/motorcade/audio/horn.wav \
    usr/share/applications/motorcade.desktop usr/share/icons/hicolor/scalable/apps/motorcade.svg \
    usr/share/man/man6/motorcade.6 usr/share/bash-completion/completions/motorcade; do
    [[ -e "$root/$f" ]] || fail "$f is missing from $root"
  done
}

# 1. cmake --install into a DESTDIR, then the tree moved elsewhere: it finds its content anyway.
DESTDIR="$work/staged" cmake --install "$build" --prefix /usr >/dev/null
expect_files "$work/staged"
mv "$work/staged" "$work/moved"
play_from "$work/moved"
[[ $("$work/moved/usr/bin/motorcade" --version) == "motorcade "* ]] || fail "--version"

# 2. The .deb: its dependencies are declared, its files are the install's, and it plays.
(cd "$work" && cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >/dev/null) ||
  fail "cpack -G DEB failed"
deb=$(ls "$work"/package/motorcade_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for need in libc6 libstdc++6 libsqlite3-0 libbullet libsdl2-2.0-0 fonts-dejavu-core; do
  grep -q "$need" <<<"$depends" || fail "the package does not depend on $need: $depends"
done
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/files.txt"
echo "package test: $(basename "$deb") holds $(grep -vc '/$' "$work/files.txt") files; depends: $depends"
dpkg-deb -x "$deb" "$work/unpacked"
expect_files "$work/unpacked"
play_from "$work/unpacked"
echo "package test: passed"
