#!/usr/bin/env bash
# Builds the Debian package from the build tree (cpack -G DEB), then checks it the way apt would
# see it: its file list, the dependencies it declares (from the libraries it links), and that the
# programs it holds run (--version) from the unpacked tree.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; echo "cpack failed"; exit 1; }
deb=$(ls "$work"/out/robocity_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
for file in /usr/bin/robocity /usr/bin/orvcfg /usr/bin/orv-encrypt /usr/bin/orv-config-server \
  /usr/share/applications/io.robocity.Robocity.desktop /usr/share/metainfo/io.robocity.Robocity.metainfo.xml \
  /usr/share/icons/hicolor/48x48/apps/robocity.png /usr/share/man/man1/robocity.1 \
  /usr/share/robocity/assets/build_list.json /usr/share/robocity/assets/scenes/gameplay.json \
  /usr/share/robocity/orv-config-server/account.xml; do
  grep -qx "$file" "$work/files" || { echo "the package lacks $file"; exit 1; }
done
grep -q '^/usr/share/robocity/StreamingAssets/.*UserContent.txt$' "$work/files" ||
  { echo "the package lacks the shipped files"; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libsdl2-2.0 libsdl2-mixer libavcodec libcurl libsqlite3 libbullet fonts-dejavu-core; do
  grep -q "$library" <<<"$depends" || { echo "Depends does not name $library"; exit 1; }
done
[ "$(dpkg-deb -f "$deb" Package)" = robocity ] || { echo "wrong package name"; exit 1; }

dpkg-deb -x "$deb" "$work/root"
for program in robocity orvcfg orv-config-server; do
  version=$("$work/root/usr/bin/$program" --version)
  grep -qE "^$program [0-9]+\.[0-9]+\.[0-9]+" <<<"$version" || { echo "$program --version: $version"; exit 1; }
done
grep -q '^Exec=robocity$' "$work/root/usr/share/applications/io.robocity.Robocity.desktop"
echo "package checked: $(wc -l <"$work/files") entries"
