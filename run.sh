#!/usr/bin/env bash
# Sets up, builds and starts the modeller in its home, build/app/, where it
# reads ZOBRA.INI and ZOBRA.MNU and writes its scenes and exports.
set -euo pipefail
start="$PWD"
cd "$(dirname "$0")"
root="$PWD"
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target zobra
export PATH="$root/bin:$PATH"
# A script named relative to where run.sh was started still works from the home.
if [ -n "${ZOBRA_SCRIPT:-}" ] && [ "${ZOBRA_SCRIPT#/}" = "$ZOBRA_SCRIPT" ]; then
  ZOBRA_SCRIPT="$start/$ZOBRA_SCRIPT"
  export ZOBRA_SCRIPT
fi
cd build/app
exec ./zobra "$@"
