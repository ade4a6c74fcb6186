#!/usr/bin/env bash
# Builds and runs the benchmarks on the real engine, off screen: start to
# snippet and the snapshot (page_bench, which takes Google Benchmark's
# options), then following a page that changes itself (page_change_bench).
# Each prints its figures with the machine's core count.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --bench
cmake --preset dev
cmake --build --preset dev --target quorvane bare_page_reader page_phases page_bench page_change_bench
echo "cores: $(nproc)"
QT_QPA_PLATFORM=offscreen build/bench/page_bench "$@"
echo
QT_QPA_PLATFORM=offscreen build/bench/page_change_bench
