#!/usr/bin/env bash
# Time from starting the GUI to its window shown on an X server (Xvfb), against a bare Qt
# Widgets window of the same size (build/release/bench/gui_startup_peer). Starts both in turn,
# ROUNDS times (20), from a folder without a "logo.jpg" (so quillmore reads the banner it ships;
# BANNER=FILE puts a copy of FILE there as "logo.jpg", which quillmore reads instead), and prints the best and median time of each to its window mapped and to its first paint
# (bench/gui_first_paint.py, which watches the X server, not the programs), and ours / peer.
# Fails when a program ends before its window is shown.
# usage: bench/gui_startup_bench.sh [path/to/quillmore [path/to/gui_startup_peer]]
# It starts its own Xvfb (xvfb-run, 800x700 as scripts/screenshots.sh) unless DISPLAY is set.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
gui=$(realpath "${1:-build/release/bin/quillmore}")
peer=$(realpath "${2:-build/release/bench/gui_startup_peer}")
rounds=${ROUNDS:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
if [ -n "${BANNER:-}" ]; then cp "$BANNER" logo.jpg; fi
run=(/usr/bin/python3 "$here/gui_first_paint.py" "$rounds" "quillmore=Quillmore=$gui" "gui_startup_peer=gui_startup_peer=$peer")
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run --auto-servernum -s "-screen 0 800x700x24" "${run[@]}" >"$work/times"
else
  "${run[@]}" >"$work/times"
fi
cat "$work/times"
# Lines: NAME: painted best B ms, median M ms; mapped best B ms, median M ms (N runs)
awk '{ gsub(/[:,;]/, ""); best[NR] = $4; median[NR] = $7; mbest[NR] = $11; mmedian[NR] = $14 } END {
  printf "ours / peer, painted: best %.2f, median %.2f; mapped: best %.2f, median %.2f\n",
    best[1] / best[2], median[1] / median[2], mbest[1] / mbest[2], mmedian[1] / mmedian[2] }' "$work/times"
