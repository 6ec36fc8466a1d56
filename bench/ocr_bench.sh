#!/usr/bin/env bash
# Image text extraction benchmark: `quillmore-cli ocr` over 16 images of 1200x400 with 2-4 lines
# of text, against the `tesseract` command run once per image (a tool that spawns the engine for
# every image). Ours runs on one processor, two, four and all (taskset). The peer runs on all
# processors (its best wall time) and on processor 0 alone with its OpenMP threads limited to one
# (on one processor they only fight each other). Prints wall and CPU times and the ratios ours /
# peer, and the peak memory of quillmore-cli with all processors.
set -euo pipefail
cli=$(realpath "${1:-build/release/bin/quillmore-cli}")
count=16
runs=${RUNS:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/qm-ocr-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$(dirname "$0")/make_ocr_images.sh" pages "$work/images"

measure() { # runs "$@" and prints its wall time and CPU time (user + system) in seconds
  /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" >/dev/null 2>&1
  awk '{ printf "%.3f %.3f", $1, $2 + $3 }' "$work/time"
}

best_of() { # runs "$@" RUNS times (3), each on a fresh copy of the images, and prints the best wall time and its CPU time
  local best="" line
  for _ in $(seq "$runs"); do
    fresh_copy
    line=$(measure "$@")
    if [ -z "$best" ] || awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then best=$line; fi
  done
  echo "$best"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

peer() { # the tesseract command once per image
  for image in "$1"/*.png; do tesseract "$image" "${image%.png}.peer"; done
}

parallel_peer() { # the tesseract command once per image, $2 at a time
  find "$1" -name '*.png' -print0 | xargs -0 -P "$2" -I{} tesseract {} {}.peer
}

fresh_copy() {
  rm -rf "$work/run"
  cp -r "$work/images" "$work/run"
}

all=$(nproc)
fresh_copy
read -r peer_wall peer_cpu <<<"$(measure bash -c "$(declare -f peer); peer '$work/run'")"
fresh_copy
read -r single_wall single_cpu <<<"$(measure env OMP_THREAD_LIMIT=1 taskset -c 0 bash -c "$(declare -f peer); peer '$work/run'")"
printf 'tesseract once per image: %.3f s wall (%.3f s CPU) on all processors; %.3f s wall (%.3f s CPU) on CPU 0 alone\n' \
  "$peer_wall" "$peer_cpu" "$single_wall" "$single_cpu"
for cpus in 0 0,1 0-3 "0-$((all - 1))"; do
  last=${cpus##*[-,]}
  [ "$last" -lt "$all" ] || continue
  read -r wall cpu <<<"$(best_of taskset -c "$cpus" "$cli" ocr "$work/run")"
  read_back=$(find "$work/run" -name 'parsed_*.txt' | wc -l)
  [ "$read_back" -eq "$count" ] || { echo "quillmore-cli ocr read only $read_back of $count images" >&2; exit 1; }
  processors=$(taskset -c "$cpus" nproc)
  printf 'quillmore-cli ocr, %2d processors (CPUs %s): %.3f s wall (%.3f s CPU), ratio ours/peer %.3f (peer on CPU 0 alone: %.3f; CPU time: %.3f)\n' \
    "$processors" "$cpus" "$wall" "$cpu" "$(ratio "$wall" "$peer_wall")" \
    "$(ratio "$wall" "$single_wall")" "$(ratio "$cpu" "$peer_cpu")"
  # The same processors for `xargs -P N tesseract`, one engine thread per process.
  read -r xargs_wall xargs_cpu <<<"$(best_of env OMP_THREAD_LIMIT=1 taskset -c "$cpus" bash -c "$(declare -f parallel_peer); parallel_peer '$work/run' $processors")"
  printf '    xargs -P %d tesseract (OMP_THREAD_LIMIT=1) on the same CPUs: %.3f s wall (%.3f s CPU), ratio ours/xargs %.3f\n' \
    "$processors" "$xargs_wall" "$xargs_cpu" "$(ratio "$wall" "$xargs_wall")"
done

fresh_copy
peak=$(/usr/bin/time -f '%M' "$cli" ocr "$work/run" 2>&1 >/dev/null | tail -1)
printf 'ocr %d images, all %d processors: peak RSS of quillmore-cli %.1f MB\n' "$count" "$all" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
