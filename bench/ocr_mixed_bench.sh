#!/usr/bin/env bash
# Image text extraction on a mixed folder: 60 generated images from 320x180 to 1275x1754, a third
# each noisy RGB JPEG, grey PNG and palette PNG, so that large and small images take turns as in a
# folder of real scans and photos. `quillmore-cli ocr` on all processors against
# `xargs -P N tesseract IMAGE stdout` with one engine thread per process; prints the best wall
# times of RUNS runs (3), the ratio ours / peer and our peak memory.
set -euo pipefail
cli=$(realpath "${1:-build/release/bin/quillmore-cli}")
runs=${RUNS:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/qm-ocr-mixed.XXXXXX")
trap 'rm -rf "$work"' EXIT

sizes=(320x180 640x480 1275x1754 800x600 1024x768 1275x1754 480x320 1200x1600 360x240 1000x1400)
lines=("Invoice number 4711 due on Friday" "Please keep this receipt safe" "The quick brown fox jumps over"
  "Meeting moved to room 204 at noon")
mkdir -p "$work/images"
for i in $(seq 0 59); do
  size=${sizes[i % ${#sizes[@]}]}
  width=${size%x*}
  height=${size#*x}
  points=$((width / 30 + 8))
  count=$((height / (points * 2)))
  [ "$count" -le 25 ] || count=25
  text=()
  for line in $(seq 0 $((count - 1))); do
    text+=(-annotate "+20+$((points * 2 * (line + 1)))" "${lines[(i + line) % ${#lines[@]}]} $i")
  done
  page=(convert -size "$size" xc:white -font DejaVu-Sans -pointsize "$points" "${text[@]}")
  case $((i % 3)) in
    0) "${page[@]}" -attenuate 0.3 +noise Gaussian "$work/images/photo$i.jpg" ;;
    1) "${page[@]}" -colorspace Gray "$work/images/grey$i.png" ;;
    2) "${page[@]}" "PNG8:$work/images/palette$i.png" ;;
  esac
done

best_wall() { # the best wall time of RUNS runs of "$@", each on a fresh copy of the images
  local best=""
  for _ in $(seq "$runs"); do
    rm -rf "$work/run" && cp -r "$work/images" "$work/run"
    /usr/bin/time -f '%e' -o "$work/time" "$@" >/dev/null 2>&1
    if [ -z "$best" ] || awk -v a="$(cat "$work/time")" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$(cat "$work/time"); fi
  done
  echo "$best"
}

all=$(nproc)
ours=$(best_wall "$cli" ocr "$work/run")
peer=$(best_wall env OMP_THREAD_LIMIT=1 bash -c "find '$work/run' -type f -print0 | xargs -0 -P $all -I{} tesseract {} stdout")
rm -rf "$work/run" && cp -r "$work/images" "$work/run"
peak=$(/usr/bin/time -f '%M' "$cli" ocr "$work/run" 2>&1 >/dev/null | tail -1)
printf 'ocr 60 mixed images, %d processors: quillmore-cli %.3f s, xargs -P %d tesseract %.3f s, ratio ours/peer %.3f, peak RSS %.1f MB\n' \
  "$all" "$ours" "$all" "$peer" "$(awk -v a="$ours" -v b="$peer" 'BEGIN { print a / b }')" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
