#!/usr/bin/env bash
# Image text extraction benchmark: `quillmore-cli ocr` over 16 images of 1200x400 with 2-4 lines
# of text, against the `tesseract` command run once per image (a tool that spawns the engine for
# every image). Ours runs on one processor, two, four and all (taskset); the peer runs on all
# processors (its best: under taskset its own OpenMP threads only fight over the one set) and, for
# comparison, on the same set. Prints ours / peer for each, and the peak memory of quillmore-cli
# with all processors.
set -euo pipefail
cli=$(realpath "${1:-build/release/quillmore-cli}")
count=16
work=$(mktemp -d "${TMPDIR:-/tmp}/qm-ocr-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

lines=("Invoice number 4711 due on Friday" "Please keep this receipt safe" "The quick brown fox jumps over"
  "the lazy dog near the river bank" "Meeting moved to room 204 at noon" "Total amount 129.95 EUR paid")
mkdir -p "$work/images"
for i in $(seq 1 "$count"); do
  shown=$((2 + i % 3))
  arguments=()
  for line in $(seq 0 $((shown - 1))); do
    arguments+=(-annotate "+40+$((90 + 90 * line))" "${lines[(i + line) % ${#lines[@]}]} $i")
  done
  convert -size 1200x400 xc:white -font DejaVu-Sans -pointsize 44 "${arguments[@]}" "$work/images/scan$i.png"
done

seconds() { # runs "$@" and prints the wall time in seconds
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }'
}

peer() { # the tesseract command once per image
  for image in "$1"/*.png; do tesseract "$image" "${image%.png}.peer"; done
}

fresh_copy() {
  rm -rf "$work/run"
  cp -r "$work/images" "$work/run"
}

all=$(nproc)
fresh_copy
peer_all=$(seconds peer "$work/run")
for cpus in 0 0,1 0-3 "0-$((all - 1))"; do
  last=${cpus##*[-,]}
  [ "$last" -lt "$all" ] || continue
  fresh_copy
  peer_same=$(seconds taskset -c "$cpus" bash -c "$(declare -f peer); peer '$work/run'")
  fresh_copy
  ours=$(seconds taskset -c "$cpus" "$cli" ocr "$work/run")
  read_back=$(find "$work/run" -name 'parsed_*.txt' | wc -l)
  [ "$read_back" -eq "$count" ] || { echo "quillmore-cli ocr read only $read_back of $count images" >&2; exit 1; }
  printf 'ocr %d images, %2d processors (CPUs %s): quillmore-cli %.3f s, tesseract per image %.3f s on all / %.3f s on the same CPUs, ratio ours/peer %.3f (same CPUs %.3f)\n' \
    "$count" "$(taskset -c "$cpus" nproc)" "$cpus" "$ours" "$peer_all" "$peer_same" \
    "$(awk -v a="$ours" -v b="$peer_all" 'BEGIN { print a / b }')" \
    "$(awk -v a="$ours" -v b="$peer_same" 'BEGIN { print a / b }')"
done

fresh_copy
peak=$(/usr/bin/time -f '%M' "$cli" ocr "$work/run" 2>&1 >/dev/null | tail -1)
printf 'ocr %d images, all %d processors: peak RSS of quillmore-cli %.1f MB\n' "$count" "$all" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
