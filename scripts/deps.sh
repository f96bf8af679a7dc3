#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, only when one is missing (the window
# tests run the game on an X server of their own, Xvfb, and resize its window with xdotool).
set -euo pipefail
pkgs=(g++ cmake ninja-build pkg-config python3 libbox2d-dev libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
      libsdl2-mixer-dev fonts-dejavu-core libglm-dev nlohmann-json3-dev libcpp-httplib-dev libssl-dev
      libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xdotool)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  echo "Installing: ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
