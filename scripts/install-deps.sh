#!/usr/bin/env bash
# Installs the Debian packages that Quorvane needs, on Debian 12 or 13; those
# already present are left alone, and nothing is fetched when all are there.
#
#   install-deps.sh          to build and run the tool: the Build-Depends of
#                            debian/control (through apt-get build-dep) and
#                            the package's Recommends (the CJK fonts, Qt's
#                            Japanese translations and its Wayland plug-in)
#   install-deps.sh --tests  also what the tests need: GoogleTest, Google
#                            Benchmark (its smoke test) and the package test's
#                            checkers, Xvfb (and xprop) for a window drawn on
#                            a real X server, weston with Qt's Wayland plug-in
#                            for one drawn on a Wayland compositor, xdotool
#                            for a user's clicks and keys there,
#                            clang-format 14 for the format check (on Debian
#                            12), the PulseAudio client library, through
#                            which the engine would reach a sound server, for
#                            the test that it reaches none, and PHP's command
#                            line, whose regular expressions the wiki runs
#   install-deps.sh --bench  also what the benchmarks need: Google Benchmark
#                            and valgrind, and GoogleTest, as they build with
#                            the tests (CMakePresets.json's dev preset)
#   install-deps.sh --backports
#                            on Debian 13 only, and only when asked for: adds
#                            trixie-backports to apt's sources and takes Qt
#                            WebEngine from there (6.10 where Debian 13 has
#                            6.8), the engine to use for very large pages:
#                            installs the packages built from qt6-webengine
#                            that are missing and upgrades those older than
#                            the backports'; every other package stays as it
#                            is, and nothing is done when all are current
#
# Runs as root, or as a user who may use sudo.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
control=$repo/debian/control

wanted_tests=0 wanted_bench=0 wanted_backports=0
for argument in "$@"; do
  case $argument in
    --tests) wanted_tests=1 ;;
    --bench) wanted_bench=1 ;;
    --backports) wanted_backports=1 ;;
    *) echo "usage: install-deps.sh [--tests] [--bench] [--backports]" >&2; exit 2 ;;
  esac
done
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")

apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

# The backports' engine: its source, and a pin that takes the packages built
# from qt6-webengine (and those alone) from there, so that later upgrades and
# installs keep it. Of the installed packages only those built from
# qt6-webengine are upgraded, and only when older than the backports'; when
# the source, the pin and the engine are as they should be, nothing is done.
if [ "$wanted_backports" -eq 1 ]; then
  if [ "$codename" != trixie ]; then
    echo "install-deps.sh: --backports is for Debian 13 (trixie); this is ${codename:-an unknown release}" >&2
    exit 2
  fi
  # Writes standard input to the file FILE unless it holds that already;
  # false when it did.
  same_or_written() {
    local text
    text=$(cat)
    [ -f "$1" ] && [ "$(cat "$1")" = "$text" ] && return 0
    printf '%s\n' "$text" | "${as_root[@]}" tee "$1" >/dev/null
    return 1
  }
  known=1
  same_or_written /etc/apt/sources.list.d/quorvane-trixie-backports.sources <<'SOURCES' || known=0
Types: deb
URIs: http://deb.debian.org/debian
Suites: trixie-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  same_or_written /etc/apt/preferences.d/quorvane-qt6-webengine <<'PIN' || known=0
Package: src:qt6-webengine
Pin: release n=trixie-backports
Pin-Priority: 500
PIN
  # The backports' package lists, fetched when the source is new or when
  # apt has none of them.
  if [ "$known" -eq 0 ] || ! compgen -G '/var/lib/apt/lists/*_dists_trixie-backports_*Packages*' >/dev/null; then
    "${as_root[@]}" "${apt[@]}" update -qq
  fi
  # The installed packages built from qt6-webengine whose version is older
  # than the one the pin takes (an engine that Debian 13 installed before).
  older=()
  while read -r package installed; do
    candidate=$(apt-cache policy "$package" | awk '$1 == "Candidate:" { print $2 }')
    if [ -n "$candidate" ] && [ "$candidate" != "(none)" ] && dpkg --compare-versions "$candidate" gt "$installed"; then
      older+=("$package")
    fi
  done < <(dpkg-query -W -f='${db:Status-Status} ${Package} ${source:Package} ${Version}\n' |
    awk '$1 == "installed" && $3 == "qt6-webengine" { print $2, $4 }')
  if [ "${#older[@]}" -gt 0 ]; then
    "${as_root[@]}" "${apt[@]}" install -y -qq --only-upgrade --no-install-recommends "${older[@]}"
  fi
fi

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
  relations+=", libgtest-dev, libbenchmark-dev, lintian, appstream, desktop-file-utils, xvfb, x11-utils, xdotool, weston, qt6-wayland, libpulse0, php-cli, orca, speech-dispatcher"
# The format check's clang-format is Debian 12's: each version formats a few
# lines its own way, so the check runs with that one where it is.
[ "$wanted_tests" -eq 0 ] || [ "$codename" != bookworm ] || relations+=", clang-format-14"
[ "$wanted_bench" -eq 0 ] || relations+=", libbenchmark-dev, libgtest-dev, valgrind"

# dpkg-checkbuilddeps (dpkg-dev, which the build needs anyway) tells whether
# anything is missing without asking the package archive.
if command -v dpkg-checkbuilddeps >/dev/null &&
   dpkg-checkbuilddeps "$control" 2>/dev/null && dpkg-checkbuilddeps -d "$relations" "$control" 2>/dev/null; then
  exit 0
fi

"${as_root[@]}" "${apt[@]}" update -qq
"${as_root[@]}" "${apt[@]}" build-dep -y -qq --no-install-recommends "$repo"
"${as_root[@]}" "${apt[@]}" satisfy -y -qq --no-install-recommends "$relations"
