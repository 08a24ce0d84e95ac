#!/usr/bin/env bash
# Installs the build into a prefix, moves the prefix, and plays the newcomer's first launch from
# the moved copy: it must reach the main menu with no line about a missing or unreadable file.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/first" >"$work/install.log"
mv "$work/first" "$work/moved"
prefix="$work/moved"
for program in robocity orvcfg orv-encrypt orv-config-server; do
  [ -x "$prefix/bin/$program" ] || { echo "bin/$program is not installed"; exit 1; }
done
for file in share/applications/io.robocity.Robocity.desktop \
  share/metainfo/io.robocity.Robocity.metainfo.xml share/icons/hicolor/256x256/apps/robocity.png \
  share/icons/hicolor/16x16/apps/robocity.png share/man/man1/robocity.1 share/man/man1/orvcfg.1; do
  [ -s "$prefix/$file" ] || { echo "$file is not installed"; exit 1; }
done
# The data is the built data, not the sources the build reads.
[ -d "$prefix/share/robocity/StreamingAssets/sounds" ] || { echo "no sounds installed"; exit 1; }
[ ! -e "$prefix/share/robocity/assets/shipped" ] || { echo "plain sources installed"; exit 1; }

data="$work/data"
status=0
# From another folder, so nothing is found relative to the working directory.
(cd "$work" && "$prefix/bin/robocity" --headless --seconds 29 --data-dir "$data" \
  --script "$prefix/share/robocity/assets/scenarios/newcomer.json" --trace "$work/trace.jsonl") \
  >"$work/run.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  cat "$work/run.log"
  echo "the installed game failed (exit $status)"
  exit 1
fi
if grep -inE "cannot open|missing|no such file|not found" "$work/run.log"; then
  echo "the installed game misses a file (lines above)"
  exit 1
fi
grep -q '"to_name":"MainMenu"' "$work/trace.jsonl" || { cat "$work/run.log"; echo "no main menu"; exit 1; }

# The cities start from the navigation meshes baked beside their installed scenes.
(cd "$work" && "$prefix/bin/robocity" --headless --scene Gameplay --seconds 0 --data-dir "$data") \
  >"$work/city.log" 2>&1
grep -qF "Navigation mesh read from $prefix/share/robocity/assets/scenes/gameplay.navmesh" \
  "$work/city.log" || { cat "$work/city.log"; echo "the installed city built its mesh"; exit 1; }
echo "installed, moved, played to the main menu, and the city read its baked navigation mesh"
