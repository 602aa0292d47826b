#!/usr/bin/env bash
# Installs what is missing, builds Tavrix with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh imagemagick poppler-utils
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} ${CMAKE_EXTRA:-}
cmake --build "$BUILD_DIR"
cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)"
