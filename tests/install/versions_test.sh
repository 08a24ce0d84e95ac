#!/usr/bin/env bash
# Every program of the build answers --version with its own name and the project's version, on
# stdout and with exit 0, as git or ripgrep do.
set -euo pipefail
build=$1
version=$2
failed=0
for program in app/robocity tools/orvcfg/orvcfg tools/orv-encrypt/orv-encrypt \
  tools/orv-config-server/orv-config-server tools/layer-check/layer-check \
  tools/city-generator/city-generator tools/asset-pictures/asset-pictures \
  tools/asset-sounds/asset-sounds tools/asset-movie/asset-movie; do
  name=$(basename "$program")
  if ! out=$("$build/$program" --version </dev/null 2>/dev/null); then
    echo "$name --version failed"
    failed=1
  elif ! grep -qE "^$name $version( \(commit [0-9a-f]{12}\))?$" <<<"$out"; then
    echo "$name --version printed: $out"
    failed=1
  fi
done
exit "$failed"
