#!/usr/bin/env bash
# Counts the instructions of one table scan at 10k, 100k and 1M cells with
# callgrind, which, unlike time, does not depend on how much of the document
# the caches hold, and prints how they grow.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --bench
cmake --preset dev >/dev/null
cmake --build --preset dev --target snippet_bench >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

declare -A per_scan
for cells in 10000 100000 1000000; do
  valgrind --tool=callgrind --callgrind-out-file="$out/$cells" --toggle-collect='quorvane::BuildChoiceList*' \
    build/bench/snippet_bench --benchmark_filter="BM_Scan/$cells\$" --benchmark_min_time=0 \
    --benchmark_out="$out/$cells.csv" --benchmark_out_format=csv >/dev/null 2>&1
  iterations=$(awk -F, -v name="\"BM_Scan/$cells\"" '$1 == name { print $2 }' "$out/$cells.csv")
  total=$(callgrind_annotate "$out/$cells" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
  per_scan[$cells]=$((total / iterations))
  printf '%8s cells: %12d instructions a scan\n' "$cells" "${per_scan[$cells]}"
done
awk -v a="${per_scan[10000]}" -v b="${per_scan[100000]}" -v c="${per_scan[1000000]}" 'BEGIN {
  printf "instructions, 100k cells / 10k cells  %6.2f  (target <= 12.0: %s)\n", b / a, b / a <= 12 ? "met" : "MISSED"
  printf "instructions, 1M cells / 100k cells   %6.2f  (target <= 12.0: %s)\n", c / b, c / b <= 12 ? "met" : "MISSED"
}'
