#!/usr/bin/env bash
# Organizer benchmark: `quillmore-cli organize` against a shell loop of `mv` calls that sorts
# the same folder of 10,000 files into the same category folders. Prints ours / peer.
set -euo pipefail
cli=${1:-build/release/bin/quillmore-cli}
count=${COUNT:-10000}
work=$(mktemp -d "${TMPDIR:-/tmp}/qm-organize-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

endings=(txt docx jpg PNG mp4 MOV gif TXT bin html)
make_folder() {
  mkdir -p "$1"
  (cd "$1" && for i in $(seq 1 "$count"); do : >"file$i.${endings[i % ${#endings[@]}]}"; done)
}

mv_loop() {
  cd "$1"
  mkdir -p Text_Files Pictures Videos Other
  for entry in *; do
    case "$entry" in
      Text_Files | Pictures | Videos | Other) continue ;;
      *.docx | *.rtf | *.txt | *.html | *.xlsx) target=Text_Files ;;
      *.jpg | *.jpeg | *.png | *.PNG | *.JPG | *.JPEG) target=Pictures ;;
      *.webm | *.mov | *.mp4 | *.MOV | *.MP4 | *.WEBM) target=Videos ;;
      *) target=Other ;;
    esac
    mv -n -- "$entry" "$target/"
  done
}

seconds() { # runs "$@" and prints the wall time in seconds
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }'
}

make_folder "$work/ours"
make_folder "$work/peer"
ours=$(seconds "$cli" organize "$work/ours")
peer=$(seconds mv_loop "$work/peer")
[ "$(find "$work/ours" -type f | wc -l)" -eq "$count" ] || { echo "organize lost files" >&2; exit 1; }
printf 'organize %d files: quillmore-cli %.3f s, mv loop %.3f s, ratio ours/peer %.4f\n' \
  "$count" "$ours" "$peer" "$(awk -v a="$ours" -v b="$peer" 'BEGIN { print a / b }')"
