#!/usr/bin/env bash
# Configures, builds and runs the whole suite, then runs it again under AddressSanitizer + UBSan,
# then builds the optimised preset.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
for preset in dev asan; do
  cmake --preset "$preset" >/dev/null
  python3 scripts/check_cycles.py "build/$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
# The optimised build (the game and the benchmarks) must compile too.
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
