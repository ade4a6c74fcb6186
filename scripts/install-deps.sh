#!/usr/bin/env bash
# Installs the Debian 12 packages that Quorvane needs; those already present
# are left alone, and nothing is fetched when all are there.
#
#   install-deps.sh          to build and run the tool: the Build-Depends of
#                            debian/control (through apt-get build-dep) and
#                            the package's Recommends (the CJK fonts, Qt's
#                            Japanese translations and its Wayland plug-in)
#   install-deps.sh --tests  also what the tests need: GoogleTest, Google
#                            Benchmark (its smoke test) and the package test's
#                            checkers, Xvfb for a window drawn on a real X
#                            server, weston with Qt's Wayland plug-in for
#                            one drawn on a Wayland compositor,
#                            clang-format for the format check, and the
#                            PulseAudio client library, through which the
#                            engine would reach a sound server, for the test
#                            that it reaches none
#   install-deps.sh --bench  also what the benchmarks need: Google Benchmark
#                            and valgrind
#
# Runs as root, or as a user who may use sudo.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
control=$repo/debian/control

wanted_tests=0 wanted_bench=0
for argument in "$@"; do
  case $argument in
    --tests) wanted_tests=1 ;;
    --bench) wanted_bench=1 ;;
    *) echo "usage: install-deps.sh [--tests] [--bench]" >&2; exit 2 ;;
  esac
done

# A field of the binary package's paragraph of debian/control, on one line.
binary_field() {
  awk -v name="$1" '
    /^Package:/ { binary = 1 }
    !binary { next }
    /^[^ \t]/ { on = index($0, name ":") == 1; if (on) { sub("^[^:]*:[ \t]*", ""); printf "%s", $0 }; next }
    on && /^[ \t]/ { sub("^[ \t]+", " "); printf "%s", $0 }
  ' "$control"
}

# Relations in the syntax of debian/control, beside its Build-Depends.
relations=$(binary_field Recommends)
[ "$wanted_tests" -eq 0 ] ||
  relations+=", libgtest-dev, libbenchmark-dev, lintian, appstream, desktop-file-utils, xvfb, weston, qt6-wayland, clang-format, libpulse0"
[ "$wanted_bench" -eq 0 ] || relations+=", libbenchmark-dev, valgrind"

# dpkg-checkbuilddeps (dpkg-dev, which the build needs anyway) tells whether
# anything is missing without asking the package archive.
if command -v dpkg-checkbuilddeps >/dev/null &&
   dpkg-checkbuilddeps "$control" 2>/dev/null && dpkg-checkbuilddeps -d "$relations" "$control" 2>/dev/null; then
  exit 0
fi

apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
[ "$(id -u)" -eq 0 ] || apt=(sudo "${apt[@]}")
"${apt[@]}" update -qq
"${apt[@]}" build-dep -y -qq --no-install-recommends "$repo"
"${apt[@]}" satisfy -y -qq --no-install-recommends "$relations"
