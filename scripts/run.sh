#!/usr/bin/env bash
# Installs what is missing, builds orvello (with its data images) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target orvello
exec build/app/orvello
