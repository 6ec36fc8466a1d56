#!/usr/bin/env bash
# Organizer benchmark: `quillmore-cli organize` against two peers that sort the same folder of
# 10,000 files into the same category folders: a shell loop of `mv` calls, and a plain Python loop
# of os.rename calls (one process, so close to what the kernel's rename costs). Prints ours / peer.
set -euo pipefail
cli=${1:-build/release/bin/quillmore-cli}
count=${COUNT:-10000}
runs=${RUNS:-3}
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

# One listing, the four folders made once, then one os.rename per entry.
python_loop() {
  python3 - "$1" <<'PY'
import os, sys
folder = sys.argv[1]
categories = (("Text_Files", (".docx", ".rtf", ".txt", ".html", ".xlsx")),
              ("Pictures", (".jpg", ".jpeg", ".png", ".PNG", ".JPG", ".JPEG")),
              ("Videos", (".webm", ".mov", ".mp4", ".MOV", ".MP4", ".WEBM")))
names = os.listdir(folder)
for category in ("Text_Files", "Pictures", "Videos", "Other"):
    os.makedirs(os.path.join(folder, category), exist_ok=True)
for name in names:
    if name in ("Text_Files", "Pictures", "Videos", "Other"):
        continue
    target = next((c for c, endings in categories if name.endswith(endings)), "Other")
    os.rename(os.path.join(folder, name), os.path.join(folder, target, name))
PY
}

seconds() { # runs "$@" and prints the wall time in seconds
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }'
}

# The best of $runs runs of ours and the Python loop, alternating, each on a freshly made folder:
# the machines are shared, and a run that waited for the disk says little. The mv loop, fifty
# times slower, runs once.
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
ours="" peer="" python=""
for _ in $(seq 1 "$runs"); do
  rm -rf "$work/ours" "$work/python"
  make_folder "$work/ours"
  make_folder "$work/python"
  ours=$(best "$ours" "$(seconds "$cli" organize "$work/ours")")
  if [ -z "$peer" ]; then
    make_folder "$work/peer"
    peer=$(seconds mv_loop "$work/peer")
  fi
  python=$(best "$python" "$(seconds python_loop "$work/python")")
  for sorted in ours peer python; do
    [ "$(find "$work/$sorted" -type f | wc -l)" -eq "$count" ] || { echo "$sorted lost files" >&2; exit 1; }
  done
  [ -z "$(diff <(cd "$work/ours" && find . | sort) <(cd "$work/python" && find . | sort))" ] ||
    { echo "organize and the Python loop sorted differently" >&2; exit 1; }
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }
printf 'organize %d files (best of %d): quillmore-cli %.3f s, mv loop (once) %.3f s, ratio ours/mv %.4f\n' \
  "$count" "$runs" "$ours" "$peer" "$(ratio "$ours" "$peer")"
printf 'organize %d files (best of %d): quillmore-cli %.3f s, Python os.rename loop %.3f s, ratio ours/python %.4f\n' \
  "$count" "$runs" "$ours" "$python" "$(ratio "$ours" "$python")"
