#!/usr/bin/env bash
# The page benchmark on each release that the tool is built for, one after
# the other in one run: Debian 12 on this machine, then Debian 13 and Debian
# 13 with the backports' engine in their roots (scripts/release-root.sh);
# then each figure beside Debian 12's, as a ratio. Takes a quarter of an
# hour and more: a page of 2,000,000 cells alone takes minutes on each.
# PAGES, as bench/release_figures.sh takes it, runs fewer pages.
#   compare_releases.sh [PAGES]
set -euo pipefail
cd "$(dirname "$0")/.."
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

source scripts/releases.sh

bash bench/release_figures.sh "$results/${releases[0]}" "$@"
for release in "${releases[@]:1}"; do
  bash scripts/release-root.sh "$release" bash bench/release_figures.sh /src/build/release-figures "$@"
  cp -r "$release_roots/$release/src/build/release-figures" "$results/$release"
done

# Each release as its title and its folder of figures, the first the base.
titled=()
for release in "${releases[@]}"; do titled+=("${release_title[$release]}" "$release"); done
python3 - "$results" "${titled[@]}" <<'PY'
import json, re, sys, os
results = sys.argv[1]
releases = list(zip(sys.argv[2::2], sys.argv[3::2]))

def figures(folder):
    path = os.path.join(results, folder)
    found = {}
    with open(os.path.join(path, "page.json")) as f:
        for bench in json.load(f)["benchmarks"]:
            kind, page = bench["name"].split("/")[:2]
            what = "start to markup, " if kind == "BM_TimeToReady_Print" else "bare engine, load and read, "
            found[what + page + " (ms)"] = None if bench.get("error_occurred") else bench["real_time"]
    with open(os.path.join(path, "page.txt")) as f:
        for line in f:
            m = re.match(r"peak mappings of one process, (cells[0-9a-z]+)\.html: --print (\d+)", line)
            if m:
                found["peak mappings, " + m.group(1)] = int(m.group(2))
    with open(os.path.join(path, "press.txt")) as f:
        for line in f:
            m = re.match(r"\s*(\d+) cells\s+(\d+) ms", line)
            if m:
                found["window's press, %s cells (ms)" % m.group(1)] = int(m.group(2))
    with open(os.path.join(path, "engine.txt")) as f:
        engine = f.read().strip()
    return engine, found

table = {name: figures(folder) for name, folder in releases}
for name, (engine, _) in table.items():
    print("%-20s %s" % (name, engine))
keys = sorted({k for _, found in table.values() for k in found})
# The figures, then each release's beside the first's.
ratio_names = ["%s / %s" % (folder, releases[0][1]) for _, folder in releases[1:]]
widths = [max(14, len(name)) for name, _ in releases] + [max(9, len(name)) for name in ratio_names]
line = lambda first, cells: print("%-40s" % first + "".join(" %*s" % (w, c) for w, c in zip(widths, cells)))
print()
line("figure", [name for name, _ in releases] + ratio_names)
for key in keys:
    row = [table[name][1].get(key) for name, _ in releases]
    shown = ["failed" if v is None else ("%.0f" % v) for v in row]
    ratios = ["%.2f" % (v / row[0]) if v is not None and row[0] else "-" for v in row[1:]]
    line(key, shown + ratios)
for name, (_, found) in table.items():
    tool, bare = found.get("start to markup, event (ms)"), found.get("bare engine, load and read, event (ms)")
    if tool and bare:
        print("%-20s event page: the tool / the bare engine = %.2f" % (name, tool / bare))
print("\n'failed': the run did not give the markup (at 2,000,000 cells the renderer may end at the kernel's")
print("limit on memory mappings, vm.max_map_count = %s here)" % open("/proc/sys/vm/max_map_count").read().strip())
PY
