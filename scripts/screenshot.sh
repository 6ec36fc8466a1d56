#!/usr/bin/env bash
# Remakes docs/screenshots/main-window.png: Quillmore on an 800x700 virtual screen (where it
# opens at 700x650+50+25) after pressing "Backup".
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target quillmore >/dev/null
output="$PWD/docs/screenshots/main-window.png"
mkdir -p "$(dirname "$output")"

cd build/release
xvfb-run --auto-servernum -s "-screen 0 800x700x24" bash -c '
  set -euo pipefail
  bin/quillmore >/dev/null 2>&1 &
  program=$!
  window=$(xdotool search --sync --name "^Quillmore$" | head -1)
  sleep 1
  # A point inside the window: the "Backup" navigation button, first of the bottom row.
  xdotool mousemove --window "$window" 181 478 click 1
  sleep 0.5
  xdotool getwindowgeometry "$window"
  import -window root "$1"
  kill "$program"
' screenshot "$output"
echo "wrote $output"
