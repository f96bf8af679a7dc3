#!/usr/bin/env bash
# Builds the game and starts it in a window. Extra arguments go to the game (see inkbike --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# A build folder copied or moved with its clone still names the old source folder, which CMake
# refuses: configure it afresh for this one.
cache=build/default/CMakeCache.txt
if [ -f "$cache" ]; then
  configured=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
  if [ "$configured" != "$(pwd)" ] && [ "$configured" != "$(pwd -P)" ]; then
    echo "play.sh: build/default was configured for ${configured:-another folder}; configuring it for $(pwd)"
    rm -rf build/default/CMakeCache.txt build/default/CMakeFiles
  fi
fi
cmake --preset default >/dev/null
cmake --build --preset default --target inkbike
exec ./build/default/src/app/inkbike "$@"
