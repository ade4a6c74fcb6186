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
tool=$repo/build-release/app/quorvane

# A tree built with the stand-in address (members.example.com, see the
# README) has no event page to open: without --url the window opens the
# sample event page that the tree ships, and says so.
asks_for_page=0
for argument in "$@"; do
  case $argument in --url | --url=* | --help | -h | --version) asks_for_page=1 ;; esac
done
if [ "$asks_for_page" -eq 0 ] && "$tool" --help | grep -q '//members\.example\.com/'; then
  sample=$repo/tests/pages/event.html
  echo "start.sh: このビルドのイベントページは仮のアドレスなので、見本のページ $sample を開きます" >&2
  set -- --url "$sample" "$@"
fi
exec "$tool" "$@"
