#!/usr/bin/env bash
# Time from starting the GUI to its window shown on an X server (Xvfb): starts
# build/release/bin/quillmore RUNS times (10), polls with xdotool until the window "Quillmore"
# is mapped, closes the program, and prints the mean and the best. Fails when the program ends
# before its window is shown.
# Run it under xvfb-run: xvfb-run -a bench/gui_startup_bench.sh [path/to/quillmore]
set -euo pipefail
gui=$(realpath "${1:-build/release/bin/quillmore}")
runs=${RUNS:-10}
times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "$gui" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name '^Quillmore$' >/dev/null 2>&1; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "gui_startup_bench: $gui ended before its window was shown" >&2
      exit 1
    fi
    sleep 0.002
  done
  end=$(date +%s%N)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  times+=($(((end - start) / 1000)))
done
printf '%s\n' "${times[@]}" | awk '{ s += $1; if (min == "" || $1 < min) min = $1 } END {
  printf "quillmore to a shown window: mean %.1f ms, best %.1f ms over %d runs\n", s / NR / 1000, min / 1000, NR }'
