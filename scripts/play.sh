#!/usr/bin/env bash
# Builds the game and starts it in a window. Extra arguments go to the game (see inkbike --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target inkbike
exec ./build/default/src/app/inkbike "$@"
