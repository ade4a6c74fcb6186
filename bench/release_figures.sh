#!/usr/bin/env bash
# The page benchmark's figures on the release that this machine (or root)
# runs, for bench/compare_releases.sh: start to markup of --print on the
# event page and at 100,000, 1,000,000 and 2,000,000 cells, with the peak
# memory mappings of the renderer; the bare engine's load and read of the
# event page; and the window's press at 100,000 cells. PAGES, a regular
# expression, takes fewer pages (event, cells100k, cells1m, cells2m).
#   release_figures.sh OUT_DIR [PAGES]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$1
pages=${2:-event|cells100k|cells1m|cells2m}
mkdir -p "$out"

bash scripts/install-deps.sh --bench >&2
cmake --preset dev >&2
cmake --build --preset dev --target quorvane bare_page_reader page_bench window_press_bench >&2
export QT_QPA_PLATFORM=offscreen
sed -n 2p <(build/app/quorvane --version) >"$out/engine.txt"
build/bench/page_bench --benchmark_filter="BM_TimeToReady_Print/($pages)/|BM_TimeToReady_Bare/event/" \
  --benchmark_out="$out/page.json" --benchmark_out_format=json >"$out/page.txt" 2>&1 || true
build/bench/window_press_bench 100000 >"$out/press.txt" 2>&1
