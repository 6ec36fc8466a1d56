#!/usr/bin/env bash
# Searches 2,000 generated .txt files of 2-20 KB for three words with
# `quillmore-cli search-words` (into a fresh target folder each run; the moved files are put
# back between runs, untimed), with `grep -lF -e W1 -e W2 -e W3` over the same files and with
# `rg -l -F -uuu --max-depth 1 -e W1 -e W2 -e W3 DIR` (Debian's ripgrep, which reads many files at
# once), checks that all three pick the same files, and prints the best of RUNS runs as ours / grep
# (goal <= 1.0) and ours / rg (goal <= 1.5).
# It also prints the ratio without the CLI's start-up (the best `quillmore-cli --version` of the
# same runs), which loads every library the CLI links and is a large share of this short run.
#
# OLD_CLI=path/to/an/older/quillmore-cli times that one too, in each run beside ours, and prints
# its ratios, for before/after figures from one run.
#
# usage: bench/keyword_sort_bench.sh [path/to/quillmore-cli]   (COUNT=2000 RUNS=5 by default)
set -euo pipefail

cli=$(realpath "${1:-build/release/bin/quillmore-cli}")
count=${COUNT:-2000}
runs=${RUNS:-5}
terms=(zephyr quokka nebula)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/files" "$work/cwd"

# About one file in ten holds one of the terms, somewhere in its text.
python3 - "$work/files" "$count" "${terms[@]}" <<'PY'
import random, sys
folder, count, terms = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
words = ("alpha beta gamma delta the of and to in is it that was for on are with as his they at be "
         "this from have or by one had not but what all were when we there can an your which their "
         "said if do will each about how up out them then she many some so these would other into "
         "has more her two like him see time could no make than first been its who now people my "
         "caf\u00e9 na\u00efve zephy quokk nebul").split()
rng = random.Random(4)
for i in range(count):
    size = rng.randint(2048, 20480)
    text, length = [], 0
    while length < size:
        word = rng.choice(words)
        text.append(word)
        length += len(word.encode()) + 1
        if length % 70 < 8:
            text.append("\n")
    if rng.random() < 0.1:
        text.insert(rng.randrange(len(text)), rng.choice(terms))
    open(f"{folder}/file{i:05d}.txt", "w", encoding="utf-8").write(" ".join(text))
PY

now() { date +%s.%N; }
calc() { awk "BEGIN { print $1 }"; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
cd "$work/cwd"
grep_args=()
for term in "${terms[@]}"; do grep_args+=(-e "$term"); done

best_ours=
best_grep=
best_rg=
best_old=
best_start=
all_ours=()
all_rg=()
all_ratios=()
all_old=()
all_old_ratios=()
for run in $(seq "$runs"); do
  start=$(now)
  "$cli" --version > /dev/null
  t_start=$(calc "$(now) - $start")

  start=$(now)
  grep -lF "${grep_args[@]}" "$work"/files/*.txt > "$work/grep.list" || true
  t_grep=$(calc "$(now) - $start")

  start=$(now)
  rg -l -F -uuu --max-depth 1 "${grep_args[@]}" "$work/files" > "$work/rg.list" || true
  t_rg=$(calc "$(now) - $start")

  start=$(now)
  "$cli" search-words "${terms[*]}" "found$run" "$work/files" > /dev/null 2> "$work/err"
  t_ours=$(calc "$(now) - $start")

  if [ -n "${OLD_CLI:-}" ]; then
    (cd "$work/files/found$run" && ls) | sort > "$work/ours.list"
    find "$work/files/found$run" -mindepth 1 -maxdepth 1 -exec mv -t "$work/files" {} +
    rmdir "$work/files/found$run"
    start=$(now)
    "$OLD_CLI" search-words "${terms[*]}" "found$run" "$work/files" > /dev/null 2> "$work/err"
    t_old=$(calc "$(now) - $start")
    all_old+=("$t_old")
    all_old_ratios+=("$(calc "$t_old / $t_rg")")
    [ -z "$best_old" ] || [ "$(calc "$t_old < $best_old")" = 1 ] && best_old=$t_old
    if ! (cd "$work/files/found$run" && ls) | sort | cmp -s - "$work/ours.list"; then
      echo "ours and OLD_CLI picked different files" >&2
      exit 1
    fi
  fi

  (cd "$work/files/found$run" && ls) | sort > "$work/ours.list"
  sed 's|.*/||' "$work/grep.list" | sort > "$work/grep.names"
  sed 's|.*/||' "$work/rg.list" | sort > "$work/rg.names"
  if ! cmp -s "$work/ours.list" "$work/grep.names" || ! cmp -s "$work/ours.list" "$work/rg.names"; then
    echo "the two picked different files" >&2
    exit 1
  fi
  # Put the moved files back for the next run.
  find "$work/files/found$run" -mindepth 1 -maxdepth 1 -exec mv -t "$work/files" {} +
  rmdir "$work/files/found$run"

  all_ours+=("$t_ours")
  all_rg+=("$t_rg")
  all_ratios+=("$(calc "$t_ours / $t_rg")")
  [ -z "$best_ours" ] || [ "$(calc "$t_ours < $best_ours")" = 1 ] && best_ours=$t_ours
  [ -z "$best_grep" ] || [ "$(calc "$t_grep < $best_grep")" = 1 ] && best_grep=$t_grep
  [ -z "$best_rg" ] || [ "$(calc "$t_rg < $best_rg")" = 1 ] && best_rg=$t_rg
  [ -z "$best_start" ] || [ "$(calc "$t_start < $best_start")" = 1 ] && best_start=$t_start
done

matched=$(wc -l < "$work/ours.list")
printf 'keyword sort: %d files, %d matched; best of %d: ours %.3f s, grep %.3f s, ours / grep = %.2f\n' \
  "$count" "$matched" "$runs" "$best_ours" "$best_grep" "$(calc "$best_ours / $best_grep")"
printf 'best of %d: rg %.3f s, ours / rg = %.2f\n' "$runs" "$best_rg" "$(calc "$best_ours / $best_rg")"
printf 'median of %d: ours %.3f s, rg %.3f s; median of the ratios ours / rg in each run = %.2f\n' "$runs" \
  "$(median "${all_ours[@]}")" "$(median "${all_rg[@]}")" "$(median "${all_ratios[@]}")"
if [ -n "$best_old" ]; then
  printf 'OLD_CLI: best of %d %.3f s, old / grep = %.2f, old / rg = %.2f\n' "$runs" "$best_old" \
    "$(calc "$best_old / $best_grep")" "$(calc "$best_old / $best_rg")"
  printf 'OLD_CLI: median of %d %.3f s; median of the ratios old / rg in each run = %.2f\n' "$runs" \
    "$(median "${all_old[@]}")" "$(median "${all_old_ratios[@]}")"
fi
printf 'start-up of quillmore-cli %.3f s; without it, ours / grep = %.2f, ours / rg = %.2f\n' \
  "$best_start" "$(calc "($best_ours - $best_start) / $best_grep")" "$(calc "($best_ours - $best_start) / $best_rg")"
