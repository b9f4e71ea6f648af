#!/usr/bin/env bash
# Sets up, builds and starts the modeller.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
if [ -x build/app/zobra ]; then
  export PATH="$PWD/bin:$PATH"
  exec build/app/zobra "$@"
fi
echo "ZOBRA: the modeller itself is not built yet; the libraries and tests are."
