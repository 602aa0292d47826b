#!/usr/bin/env bash
# Installs what is missing, builds Tavrix with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh imagemagick poppler-utils lld
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} ${CMAKE_EXTRA:-}
cmake --build "$BUILD_DIR"
cd "$BUILD_DIR"
# Twice as many tests as cores: the end-to-end tests mostly wait on the line.
# CTEST_ARGS adds ctest options (the sanitizer stage of .ci/run sets one).
ctest --output-on-failure -j "$(( $(nproc) * 2 ))" ${CTEST_ARGS:-}
