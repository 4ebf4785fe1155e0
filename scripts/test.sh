#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Exits non-zero on any failure.
# Set AI_SANITIZE=1 for an address/undefined sanitizer build (in build-asan/), made with clang so that
# the fuzz targets (fuzz/) are built and run too.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

build=build
flags=()
if [ "${AI_SANITIZE:-0}" = "1" ]; then
  build=build-asan
  flags+=(-DAI_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  if command -v clang++ >/dev/null; then flags+=(-DCMAKE_CXX_COMPILER=clang++ -DAI_FUZZ=ON); fi
fi

# CMAKE_BUILD_PARALLEL_LEVEL, when set, limits the jobs of the build and of the test run alike.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B "$build" -G Ninja "${flags[@]}"
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
