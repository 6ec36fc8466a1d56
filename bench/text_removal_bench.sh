#!/usr/bin/env bash
# Deletes one frequent string from a generated text file (200 MB by default) with
# `quillmore-cli remove-text STRING src chosen >/dev/null` and with `sed 's/STRING//g' src > new`,
# checks that both give the same file, and prints the time ratio ours / sed (goal <= 1.0) and
# the CLI's peak resident memory (goal < 32 MB, whatever the size).
#
# usage: bench/text_removal_bench.sh [path/to/quillmore-cli]   (SIZE_MB=200 RUNS=3 by default)
set -euo pipefail

cli=$(realpath "${1:-build/release/bin/quillmore-cli}")
size_mb=${SIZE_MB:-200}
runs=${RUNS:-3}
string=lorem
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time; scripts/setup.sh --tests)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 - "$size_mb" "$string" <<'PY'
import random, sys
size = int(sys.argv[1]) << 20
string = sys.argv[2]
words = ("alpha beta gamma delta the of and to in is it that was for on are with as his they at be "
         "this from have or by one had not but what all were when we there can an your which their "
         "said if do will each about how up out them then she many some so these would other into "
         "has more her two like him see time could no make than first been its who now people my "
         "made over did down only way find use may water long little very after words called just "
         "where most know lorema dolor sit amet").split()
rng = random.Random(1)
lines = []
for _ in range(40000):
    n = rng.randint(6, 16)
    line = [string if rng.random() < 0.15 else rng.choice(words) for _ in range(n)]
    lines.append(" ".join(line))
block = ("\n".join(lines) + "\n").encode()
with open("src.txt", "wb") as out:
    written = 0
    while written < size:
        out.write(block)
        written += len(block)
PY

now() { date +%s.%N; }
calc() { awk "BEGIN { print $1 }"; }
best_ours=
best_sed=
peak_kb=0
for run in $(seq "$runs"); do
  rm -f chosen.txt new.txt
  start=$(now)
  sed "s/$string//g" src.txt > new.txt
  t_sed=$(calc "$(now) - $start")

  start=$(now)
  /usr/bin/time -f %M -o rss "$cli" remove-text "$string" src.txt chosen >/dev/null 2>err
  t_ours=$(calc "$(now) - $start")
  kb=$(tail -n 1 rss)
  [ "$kb" -gt "$peak_kb" ] && peak_kb=$kb

  cmp -s chosen.txt new.txt || { echo "outputs differ" >&2; cat err >&2; exit 1; }
  if [ -z "$best_ours" ] || [ "$(calc "$t_ours < $best_ours")" = 1 ]; then best_ours=$t_ours; fi
  if [ -z "$best_sed" ] || [ "$(calc "$t_sed < $best_sed")" = 1 ]; then best_sed=$t_sed; fi
  printf 'run %d: ours %.3f s, sed %.3f s, peak RSS %d KB\n' "$run" "$t_ours" "$t_sed" "$kb"
done

echo "locale: LC_ALL=${LC_ALL:-} LANG=${LANG:-} (sed runs in it too)"
printf 'text removal, %d MB, best of %d: ours %.3f s, sed %.3f s, ours/sed %.2f (goal <= 1.0)\n' \
  "$size_mb" "$runs" "$best_ours" "$best_sed" "$(calc "$best_ours / $best_sed")"
/usr/bin/time -f %M -o rss "$cli" --version >/dev/null
base_kb=$(tail -n 1 rss)
printf 'peak RSS of quillmore-cli: %.1f MB (goal < 32 MB); %.1f MB of it is the start-up of quillmore-cli --version\n' \
  "$(calc "$peak_kb / 1024")" "$(calc "$base_kb / 1024")"
