#!/usr/bin/env bash
# Installs what is missing, builds the tool and starts it; arguments go to it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build --target quorvane
exec build/app/quorvane "$@"
