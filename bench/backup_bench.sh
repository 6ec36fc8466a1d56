#!/usr/bin/env bash
# Backup benchmark: `quillmore-cli backup` against `cp -a` on the same trees, on the same file
# system. Two sets: 20,000 files of 1-8 KB in 200 folders (in two layouts), and 4 files of
# 256 MB in one folder.
# Each copy runs twice, alternating ours and cp, and the second (warm) run counts. Prints the
# ratios ours / cp, the same with one processor (taskset -c 0), and the CLI's peak RSS during the
# big-file copy.
set -euo pipefail
cli=$(realpath "${1:-build/release/bin/quillmore-cli}")
folders=${FOLDERS:-200}
files_per_folder=${FILES_PER_FOLDER:-100}
big_files=${BIG_FILES:-4}
big_mb=${BIG_MB:-256}
work=$(mktemp -d "${WORKDIR:-${TMPDIR:-/tmp}}/qm-backup-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Two layouts of the same 20,000 files: "flat" has the 200 folders at the top of the source (one
# folder is copied at a time, since each top-level entry is finished before the next one
# starts); "nested" has 10 top-level folders of 20 folders each.
python3 - "$work" "$folders" "$files_per_folder" <<'PY'
import os, random, sys
work, folders, per = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
block = os.urandom(8192)
for layout in ("flat", "nested"):
    random.seed(1)
    for f in range(folders):
        parent = "" if layout == "flat" else "group%02d" % (f % 10)
        folder = os.path.join(work, layout, parent, "folder%03d" % f)
        os.makedirs(folder)
        for i in range(per):
            with open(os.path.join(folder, "file%05d.dat" % i), "wb") as out:
                out.write(block[: random.randint(1024, 8192)])
PY
mkdir -p "$work/big/videos"
for i in $(seq 1 "$big_files"); do
  head -c "$((big_mb * 1024 * 1024))" /dev/urandom >"$work/big/videos/video$i.bin"
done

seconds() { # runs "$@" after a sync and prints its wall time in seconds
  local start end
  sync
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }'
}

ours() { $pin "$cli" backup copy "$work/out-ours" "$work/$1"; }
peer() { mkdir -p "$work/out-cp" && $pin cp -a "$work/$1" "$work/out-cp/copy"; }

# Prints "ours peer" for set $1: the second of two alternating runs of each.
measure() {
  local o p
  for _ in 1 2; do
    rm -rf "$work/out-ours" "$work/out-cp"
    o=$(seconds ours "$1")
    p=$(seconds peer "$1")
  done
  diff -rq "$work/out-ours/copy" "$work/out-cp/copy" >/dev/null || { echo "copies of $1 differ" >&2; exit 1; }
  rm -rf "$work/out-ours" "$work/out-cp"
  echo "$o $p"
}

report() { # label, set
  local times
  times=$(measure "$2")
  awk -v label="$1" -v t="$times" 'BEGIN { split(t, x, " ");
    printf "%-42s quillmore-cli %7.3f s, cp -a %7.3f s, ratio ours/cp %.3f\n", label, x[1], x[2], x[1] / x[2] }'
}

small_label="$((folders * files_per_folder)) files of 1-8 KB"
big_label="$big_files files of $big_mb MB"
for pin in "" "taskset -c 0"; do
  workers="$($pin nproc) workers"
  [ "$workers" = "1 workers" ] && workers="1 worker"
  report "$small_label, flat, $workers" flat
  report "$small_label, nested, $workers" nested
  report "$big_label, $workers" big
done

pin=""
rm -rf "$work/out-ours"
rss=$(/usr/bin/time -f %M "$cli" backup copy "$work/out-ours" "$work/big" 2>&1 >/dev/null | tail -1)
idle=$(/usr/bin/time -f %M "$cli" --version 2>&1 >/dev/null | tail -1)
printf 'peak RSS of quillmore-cli during the big-file copy: %.1f MB (quillmore-cli --version alone: %.1f MB)\n' \
  "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')" "$(awk -v k="$idle" 'BEGIN { print k / 1024 }')"
