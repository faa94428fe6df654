#!/usr/bin/env bash
# Builds the game and runs it; extra arguments go to the game (for example --headless).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target realms
exec ./build/release/app/realms "$@"
