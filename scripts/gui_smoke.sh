#!/usr/bin/env bash
# Drives the real program on a virtual 800x700 screen: opens the organizer page, chooses a
# freshly made folder through the real folder dialog, presses Run, closes the box, then closes
# the window the way a window manager does (WM_DELETE_WINDOW) while the run's heartbeat is
# running. Passes when the folder got organized, the console shows the moves and the heartbeat,
# and the program exits with status 0 by itself.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh --tests
cmake --preset release >/dev/null
cmake --build --preset release --target quillmore >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/folder"
touch "$work/folder/a.txt" "$work/folder/b.JPG" "$work/folder/c.gif"

# Asks the window to close, as a window manager's close button does.
cat >"$work/close_window.py" <<'PY'
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
display = x11.XOpenDisplay(None)
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = int(sys.argv[1])
event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x11.XSendEvent(display, event.xclient.window, 0, 0, ctypes.byref(event))
x11.XFlush(display)
PY

cd build/release
# shellcheck disable=SC2016 # the quoted script expands its own "$1"... when it runs
xvfb-run --auto-servernum -s "-screen 0 800x700x24" bash -c '
  set -euo pipefail
  work=$1
  bin/quillmore >"$work/out" 2>"$work/err" &
  program=$!
  window=$(xdotool search --sync --name "^Quillmore$" | head -1)
  sleep 1
  # Points inside the window: "Organize Folder", then the page'\''s chooser button.
  xdotool mousemove --window "$window" 350 478 click 1
  xdotool mousemove --window "$window" 445 130 click 1
  sleep 1
  xdotool type "$work/folder"
  xdotool key Return
  sleep 0.5
  xdotool mousemove --window "$window" 350 283 click 1   # Run
  sleep 1
  xdotool key Return                                     # closes "Operation Completed"
  sleep 0.5
  python3 "$work/close_window.py" "$window"
  for _ in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$program" 2>/dev/null; then
    echo "FAIL: the program is still running after its window closed"; kill "$program"; exit 1
  fi
  wait "$program"
' smoke "$work"

fail() { echo "FAIL: $*"; echo "--- stdout"; cat "$work/out"; echo "--- stderr"; cat "$work/err"; exit 1; }
for entry in Text_Files/a.txt Pictures/b.JPG Other/c.gif; do
  [ -e "$work/folder/$entry" ] || fail "$entry was not organized"
done
grep -qx "Moved: a.txt" "$work/out" || fail "no trace line for a.txt"
grep -qx "started" "$work/out" || fail "no heartbeat started"
grep -qx "Current Thread: Thread-1" "$work/out" || fail "no first heartbeat line"
echo "PASS: organized through the real dialog, heartbeat running, program exited by itself"
