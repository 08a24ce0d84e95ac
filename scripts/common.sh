# Shared by scripts/run and scripts/test: install what is missing, then configure and build.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PRESET=${ROBOCITY_PRESET:-default}

# install_packages LIST...: the Debian packages of the named lists in scripts/ (packages.txt for
# building and playing, packages-test.txt for the tests) that are not installed yet.
install_packages() {
  local wanted=() missing=() list
  for list in "$@"; do
    mapfile -t -O "${#wanted[@]}" wanted < <(grep -v -E '^\s*(#|$)' "$ROOT/scripts/$list")
  done
  # A name an installed package provides counts as installed (a Node.js build that carries its
  # own npm provides "npm"; asking for Debian's npm beside it would conflict).
  local provided
  provided=$(dpkg-query -W -f='${Status}|${Provides}\n' 2>/dev/null | grep '^install ok installed|' |
    cut -d'|' -f2 | tr ',' '\n' | sed -E 's/^ *//; s/ .*//' | sort -u)
  for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
      grep -qxF "$pkg" <<<"$provided" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing Debian packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
}

# build [CMAKE_OPTION...]: configure the preset with the options given (the scripts say whether
# tests and benchmarks are built), then build everything that configuration holds.
build() {
  cd "$ROOT"
  cmake --preset "$PRESET" "$@" >/dev/null
  cmake --build --preset "$PRESET" -j "$(nproc)"
}
