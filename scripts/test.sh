#!/usr/bin/env bash
# Installs what is missing, builds everything (tests and benchmarks, warnings
# as errors) and runs every test through CTest, the package test among them.
# Runs without a display: the window tests draw off screen.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --tests
cmake -S . -B build -G Ninja -DBUILD_TESTING=ON -DQUORVANE_BUILD_BENCHMARKS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"
