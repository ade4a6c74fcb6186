#!/usr/bin/env bash
# Builds and runs the benchmarks of start to snippet on the real engine, off
# screen, and prints their ratios with the machine's core count.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DQUORVANE_BUILD_BENCHMARKS=ON
cmake --build build --target quorvane bare_page_reader page_bench
echo "cores: $(nproc)"
QT_QPA_PLATFORM=offscreen build/bench/page_bench "$@"
