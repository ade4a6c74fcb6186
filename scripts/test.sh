#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
# Runs without a display: the window tests draw off screen.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DQUORVANE_BUILD_TESTS=ON -DQUORVANE_BUILD_BENCHMARKS=ON
cmake --build build
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"
