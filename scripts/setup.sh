#!/usr/bin/env bash
# Installs what the build needs on a Debian machine, as root or through sudo.
set -euo pipefail

packages=(cmake ninja-build g++ clang libclang-rt-14-dev libsdl2-dev libpng-dev
          libgtest-dev googletest libbenchmark-dev povray xfonts-base
          assimp-utils
          # the window tests: an X server of their own, X events, window captures
          libx11-dev xvfb xdotool imagemagick)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  $sudo apt-get update -qq || true
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
