#!/usr/bin/env bash
# Installs what is missing, builds orvello and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
if [[ -x build/app/orvello ]]; then
  exec build/app/orvello
fi
echo "orvello: the program is not built yet; only the libraries and tools were built" >&2
