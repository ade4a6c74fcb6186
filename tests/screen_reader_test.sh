#!/usr/bin/env bash
# What the screen reader speaks when a press has notices: Orca runs on the
# accessibility bus with speech-dispatcher's dummy output, the tool opens a
# page with a comma in a cell, 作成 is clicked, and the notice must be in
# what Orca logged as spoken, once, while the focus stays on 作成; the tool
# then lists its one window to a screen reader.
# Usage: screen_reader_test.sh TOOL (run by with_accessibility_bus.sh).
set -uo pipefail
tool=$1
for needed in orca speech-dispatcher xdotool; do
  command -v "$needed" >/dev/null || { echo "SKIP: $needed is not installed"; exit 77; }
done
[ -n "${DISPLAY:-}" ] || { echo "SKIP: no X server with the accessibility bus"; exit 77; }
[ -x /usr/lib/speech-dispatcher-modules/sd_dummy ] || { echo "SKIP: no dummy speech output"; exit 77; }

scratch=$(mktemp -d)
pids=()
finish() {
  # Orca and speech-dispatcher may outlive a polite request; nothing may
  # outlive the test.
  pids+=($(cat "$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid" 2>/dev/null))
  kill "${pids[@]}" 2>/dev/null
  for _ in $(seq 30); do
    alive=0
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
    [ "$alive" -eq 1 ] || break
    sleep 0.1
  done
  kill -KILL "${pids[@]}" 2>/dev/null
  rm -rf "$scratch"
}
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/run
trap finish EXIT
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

# The page: one comma in a choice, which the snippet cannot hold as it is.
cat >"$scratch/page.html" <<'PAGE'
<!DOCTYPE html><html><head><meta charset="utf-8"><title>イベント</title></head><body>
<table><tr><th>お知らせ</th></tr></table>
<table><tr><th>対象</th></tr><tr><td>A,B</td></tr><tr><td>ボス</td></tr></table>
</body></html>
PAGE

# Speech goes to the dummy output, which plays nothing and never blocks.
mkdir "$scratch/speech"
printf 'AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\nAudioOutputMethod "libao"\n' >"$scratch/speech/speechd.conf"
speech-dispatcher -C "$scratch/speech" -s -t 60 >/dev/null 2>&1 &
pids+=($!)

# Orca writes its debug log through a buffer that it never flushes; the log
# is opened line-buffered so that it can be read while Orca runs. Orca
# refuses to start beside another of the same user, so the test waits for
# one that another test is ending.
for _ in $(seq 100); do pgrep -u "$(id -u)" -x orca >/dev/null || break; sleep 0.2; done
log=$scratch/orca.log
/usr/bin/python3 - "$log" >"$scratch/orca.out" 2>&1 <<'ORCA' &
import builtins, runpy, sys
log = sys.argv[1]
plain_open = builtins.open
def open_line_buffered(file, mode="r", *args, **kwargs):
    if file == log and not args and "buffering" not in kwargs:
        kwargs["buffering"] = 1
    return plain_open(file, mode, *args, **kwargs)
builtins.open = open_line_buffered
sys.argv = ["orca", "--debug-file=" + log]
runpy.run_path("/usr/bin/orca", run_name="__main__")
ORCA
pids+=($!)

# Polls for up to $1 seconds until `$2...` succeeds.
await() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}
spoken() { grep -a "SPEECH OUTPUT: '" "$log" 2>/dev/null; }
if ! await 20 grep -qs "SPEECH OUTPUT: " "$log"; then
  echo "FAIL: Orca did not start"; cat "$scratch/orca.out"; exit 1
fi

"$tool" --url "file://$scratch/page.html" >"$scratch/tool.out" 2>&1 &
pids+=($!)
window() { xdotool search --onlyvisible --name '祭り' 2>/dev/null | head -1; }
shown() { test -n "$(window)"; }
await 30 shown || { echo "FAIL: no window"; cat "$scratch/tool.out"; exit 1; }
# Ready: 作成 is on once Orca has heard its description for a loaded page.
await 30 grep -aq "description='イベントページの表から" "$log" ||
  { echo "FAIL: the page did not load"; cat "$scratch/tool.out"; exit 1; }
sleep 0.5
xdotool mousemove --window "$(window)" 607 382 click 1  # the middle of 作成

notice='「,」を「，」にした選択肢: 1 件（「A，B」）'
told() { spoken | grep -c -F "$notice"; }
heard() { test "$(told)" -ge 1; }
await 20 grep -aq "SPEECH OUTPUT: '作成" "$log" || { echo "FAIL: the click did not reach 作成"; spoken; exit 1; }
if ! await 10 heard; then
  echo "FAIL: Orca did not speak the notice \"$notice\"; it spoke:"
  spoken
  exit 1
fi
sleep 2  # anything told twice comes within this
if [ "$(told)" -ne 1 ]; then
  echo "FAIL: Orca spoke the notice $(told) times:"
  spoken
  exit 1
fi
# The tool lists its window to a screen reader, and none of the engine's.
frames=$(/usr/bin/python3 - <<'PY'
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi
desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is not None and app.get_name() == "Quorvane":
        for j in range(app.get_child_count()):
            window = app.get_child_at_index(j)
            print("%s (%s)" % (window.get_name(), window.get_role_name()))
PY
)
[ "$frames" = "祭り (frame)" ] || { echo "FAIL: the tool lists to a screen reader: $frames"; exit 1; }
echo "Orca spoke the notice once, the focus on 作成:"
spoken | tail -n 3
