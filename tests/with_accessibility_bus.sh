#!/usr/bin/env bash
# Runs a command on an X server of its own with a session bus and the
# accessibility bus up, as on a desktop with a screen reader: Qt then tells
# its accessibility events. Usage: with_accessibility_bus.sh COMMAND...
set -euo pipefail
launcher=/usr/libexec/at-spi-bus-launcher
if ! command -v Xvfb >/dev/null || ! command -v dbus-run-session >/dev/null || [ ! -x "$launcher" ]; then
  echo "with_accessibility_bus: needs Xvfb, dbus-run-session and $launcher" >&2
  exec "$@"  # the test itself says what it cannot check
fi
scratch=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT
until [ -s "$scratch/display" ]; do  # Xvfb writes its number once it takes clients
  kill -0 "$xvfb" 2>/dev/null || { echo "with_accessibility_bus: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
export DISPLAY=:$(tr -d '\n' <"$scratch/display") QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
dbus-run-session -- bash -c '"$0" --launch-immediately & launcher=$!; "$@"; status=$?; kill "$launcher"; exit "$status"' \
  "$launcher" "$@" 2> >(grep -v -e 'AccessDenied: Failed to set fd limit' -e '^dbus-daemon\[' -e 'SpiRegistry daemon' >&2)
