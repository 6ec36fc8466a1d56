#!/usr/bin/env bash
# Remakes the pictures in docs/screenshots/ with the built quillmore on an 800x700 virtual
# screen (where it opens at 700x650+50+25): main-window.png, the whole screen after pressing
# "Backup", and page-*.png, one picture of the window per tool page, taken after pressing the
# page's navigation button.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh --tests
cmake --preset release >/dev/null
cmake --build --preset release --target quillmore >/dev/null
output="$PWD/docs/screenshots"
mkdir -p "$output"

# Picture name and the centre of its navigation button, in window coordinates: row 1 is the
# bottom row of buttons, row 2 the one above it.
pages='
page-backup       181 478
page-organize     350 478
page-ocr          518 478
page-news         181 407
page-remove-text  350 407
page-search-words 518 407
'

cd build/release
# shellcheck disable=SC2016 # the quoted script expands its own "$1"... when it runs
xvfb-run --auto-servernum -s "-screen 0 800x700x24" bash -c '
  set -euo pipefail
  output=$1 pages=$2
  bin/quillmore >/dev/null 2>&1 &
  program=$!
  trap "kill $program 2>/dev/null || true" EXIT
  window=$(xdotool search --sync --name "^Quillmore$" | head -1)
  sleep 1
  import -window "$window" "$output/.start.png"
  # A point inside the window: the "Backup" navigation button, first of the bottom row.
  xdotool mousemove --window "$window" 181 478 click 1
  sleep 0.5
  xdotool getwindowgeometry "$window"
  import -window root "$output/main-window.png"
  echo "wrote $output/main-window.png"
  while read -r name x y; do
    [ -n "$name" ] || continue
    xdotool mousemove --window "$window" "$x" "$y" click 1
    sleep 0.5
    import -window "$window" -strip "$output/$name.png"
    # A click that missed its button leaves the window as it started.
    if [ "$(compare -metric AE "$output/.start.png" "$output/$name.png" null: 2>&1 || true)" = 0 ]; then
      echo "screenshots: pressing the button for $name at $x,$y raised no page" >&2
      exit 1
    fi
    echo "wrote $output/$name.png"
  done <<<"$pages"
  rm -f "$output/.start.png"
' screenshots "$output" "$pages"
