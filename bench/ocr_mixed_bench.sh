#!/usr/bin/env bash
# Image text extraction against the parallel loop people write instead, on the same processors:
# `quillmore-cli ocr DIR` and `ls | xargs -P N -I{} tesseract {} stdout` (OMP_THREAD_LIMIT=1, N the
# processors of CPUS), both under `taskset -c CPUS`, taking turns in ROUNDS rounds (5; the one that
# goes first changes each round). Two sets from bench/make_ocr_images.sh: "mixed", 60 images like
# a folder of real scans, photos and screenshots, and "pages", 16 generated pages (SETS picks).
# Prints per set the best and the median of the rounds' ratios ours / peer, the best times, the
# median ratio of CPU times (which the machine's load moves less) and our peak RSS. It also checks that our text of each image is the command's `tesseract IMAGE stdout`
# (both trimmed) and says where it isn't. OLD_CLI=path runs an older CLI in the same rounds and
# checks that it and ours print the same console lines and write the same files, byte for byte.
# Usage: bench/ocr_mixed_bench.sh [CLI]
set -euo pipefail
cli=$(realpath "${1:-build/release/bin/quillmore-cli}")
old=${OLD_CLI:+$(realpath "$OLD_CLI")}
cpus=${CPUS:-0-3}
rounds=${ROUNDS:-5}
sets=${SETS:-mixed pages}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d "${TMPDIR:-/tmp}/qm-ocr-mixed.XXXXXX")
trap 'rm -rf "$work"' EXIT
processors=$(taskset -c "$cpus" nproc)

# Runs "$@" on the CPUS in a fresh copy of the set at $work/run, output to $work/out; prints the
# wall time, the peak RSS in KB and the CPU time (user + system).
timed() {
  rm -rf "$work/run" && cp -r "$work/images" "$work/run"
  (cd "$work/run" && /usr/bin/time -f '%e %M %U %S' -o "$work/time" taskset -c "$cpus" "$@" >"$work/out" 2>&1)
  awk '{ print $1, $2, $3 + $4 }' "$work/time"
}

peer=(env OMP_THREAD_LIMIT=1 bash -c "ls | xargs -P $processors -I{} tesseract {} stdout")

# Keeps what a run of ours left (console lines and files) under $work/$1.
keep() { rm -rf "${work:?}/$1" && mkdir "$work/$1" && mv "$work/out" "$work/$1/console" && mv "$work/run" "$work/$1/files"; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for set in $sets; do
  rm -rf "$work/images" && "$here/make_ocr_images.sh" "$set" "$work/images"
  count=$(find "$work/images" -type f | wc -l)
  : >"$work/ratios" && : >"$work/old_ratios" && : >"$work/cpu_ratios"
  best_ours="" best_peer="" best_old="" peak=0
  for round in $(seq "$rounds"); do
    order="ours peer"
    [ $((round % 2)) -eq 0 ] && order="peer ours"
    for who in $order; do
      if [ "$who" = ours ]; then
        read -r ours_wall rss ours_cpu <<<"$(timed "$cli" ocr .)"
        [ "$rss" -le "$peak" ] || peak=$rss
        keep ours
        if [ -n "$old" ]; then
          read -r old_wall _ <<<"$(timed "$old" ocr .)"
          keep old
          diff -r "$work/ours" "$work/old" >/dev/null || { echo "$set: the old and the new CLI differ:" >&2; diff -r "$work/ours" "$work/old" | head -20 >&2; exit 1; }
        fi
      else
        read -r peer_wall _ peer_cpu <<<"$(timed "${peer[@]}")"
      fi
    done
    awk -v a="$ours_wall" -v b="$peer_wall" 'BEGIN { print a / b }' >>"$work/ratios"
    awk -v a="$ours_cpu" -v b="$peer_cpu" 'BEGIN { print a / b }' >>"$work/cpu_ratios"
    if [ -n "$old" ]; then awk -v a="$old_wall" -v b="$peer_wall" 'BEGIN { print a / b }' >>"$work/old_ratios"; fi
    for pair in "best_ours $ours_wall" "best_peer $peer_wall" ${old:+"best_old $old_wall"}; do
      read -r name value <<<"$pair"
      if [ -z "${!name}" ] || awk -v a="$value" -v b="${!name}" 'BEGIN { exit !(a < b) }'; then printf -v "$name" '%s' "$value"; fi
    done
  done
  printf 'ocr %s (%d images), CPUs %s, %d rounds: ours/peer best %.3f, median %.3f; best quillmore-cli %.2f s, xargs -P %d tesseract %.2f s; CPU time ours/peer median %.3f; peak RSS %.0f MB\n' \
    "$set" "$count" "$cpus" "$rounds" "$(sort -g "$work/ratios" | head -1)" "$(median <"$work/ratios")" "$best_ours" \
    "$processors" "$best_peer" "$(median <"$work/cpu_ratios")" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
  if [ -n "$old" ]; then
    printf '    old CLI: ours/peer best %.3f, median %.3f; best %.2f s; same console lines and files as the new\n' \
      "$(sort -g "$work/old_ratios" | head -1)" "$(median <"$work/old_ratios")" "$best_old"
  fi

  # Our text of each image against the command's, both trimmed of white space at both ends.
  differing=()
  for image in "$work/images"/*; do
    name=$(basename "$image")
    base=${name%.*}
    ours_file=$work/ours/files/parsed_$base.txt
    [ -f "$ours_file" ] || ours_file=/dev/null
    if ! cmp -s <(OMP_THREAD_LIMIT=1 taskset -c "$cpus" tesseract "$image" stdout 2>/dev/null | python3 -c 'import sys; sys.stdout.write(sys.stdin.read().strip())') \
      <(python3 -c 'import sys; sys.stdout.write(open(sys.argv[1]).read().strip())' "$ours_file"); then
      differing+=("$name")
    fi
  done
  echo "    text as the tesseract command's on $((count - ${#differing[@]})) of $count images${differing[*]:+; not on: ${differing[*]}}"
done
