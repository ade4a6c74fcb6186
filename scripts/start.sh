#!/usr/bin/env bash
# Installs what is missing, builds the tool and starts it; arguments go to it,
# and relative paths among them are taken from the folder it was called from.
# Builds the tool alone (the release preset: no tests, no benchmarks) in
# build-release/. Everything but the tool's own output goes to standard error,
# so that `bash scripts/start.sh --print > out` leaves only the markup in out.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

{
  bash "$repo/scripts/install-deps.sh"
  (cd "$repo" && cmake --preset release)
  cmake --build "$repo/build-release" --target quorvane
} >&2
exec "$repo/build-release/app/quorvane" "$@"
