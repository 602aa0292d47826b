#!/usr/bin/env bash
# Installs what is missing, builds Tavrix, its user guide and the unit
# simulator, and starts Tavrix.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target tavrix unitsim
exec build/tavrix "$@"
