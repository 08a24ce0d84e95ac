#!/usr/bin/env bash
# A player's build (tests and benchmarks off) configures where neither GoogleTest nor Google
# Benchmark is installed: their CMake packages are hidden from the configure step.
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
hidden=()
for package in GTest benchmark; do
  for folder in /usr/lib/x86_64-linux-gnu/cmake /usr/lib/cmake /usr/share/cmake /usr/lib/*/cmake; do
    [ -d "$folder/$package" ] && hidden+=("$folder/$package")
  done
done
# Without a config package, CMake's own FindGTest module would still find the library: the
# module path is pointed at an empty folder so nothing of GoogleTest can be found at all.
mkdir -p "$work/no-modules"
cat >"$work/no-modules/FindGTest.cmake" <<'CMAKE'
message(FATAL_ERROR "GoogleTest was looked for")
CMAKE
cat >"$work/no-modules/Findbenchmark.cmake" <<'CMAKE'
message(FATAL_ERROR "Google Benchmark was looked for")
CMAKE
ignore=$(IFS=';'; echo "${hidden[*]:-}")
cmake -S "$source" -B "$work/build" -G Ninja -DROBOCITY_BUILD_TESTS=OFF -DROBOCITY_BUILD_BENCH=OFF \
  -DCMAKE_IGNORE_PATH="$ignore" -DCMAKE_MODULE_PATH="$work/no-modules" \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; echo "a player's build does not configure without the test libraries"; exit 1; }
# Nothing of the tests or benchmarks is in the generated build.
if grep -qE "build (tests|bench)/|gtest|benchmark_main" "$work/build/build.ninja"; then
  echo "the player's build holds test or benchmark targets"
  exit 1
fi
echo "configured without GoogleTest and Google Benchmark"
