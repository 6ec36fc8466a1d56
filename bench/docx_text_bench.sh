#!/usr/bin/env bash
# docxToText against `pandoc -f docx -t plain` on the same documents: COUNT (200) documents of
# 20-60 paragraphs and one of BIG (5,000) paragraphs (about 2.5 MB of document.xml), all made by
# pandoc from generated Markdown. Ours runs in one process (bench/docx_text_bench, fastest of
# ROUNDS (3) rounds; more on a busy machine); pandoc runs once per document, on the first
# PANDOC_SAMPLE (20) small documents, scaled to COUNT. Prints both ratios ours / pandoc and our peak resident memory on the big document.
# Then the keyword sort over the COUNT documents (`quillmore-cli search-words` with three terms
# that no document holds, so nothing moves and each run sees the same folder; best of RUNS (3))
# against the same pandoc figure, with and without the CLI's start-up (its best --version). With
# COMPARE=1 (the default) it first checks that both routes of docxToText agree on every document.
# Last, the keyword sort over COUNT documents made by python-docx (bench/make_python_docx_corpus.py,
# run by PYTHON, /usr/bin/python3 by default: Debian's python3-docx), whose styles parts are some
# 350 KB, against `pandoc -t plain` on PANDOC_SAMPLE of them, scaled. OLD_CLI=path/to/an/older/
# quillmore-cli times that one too on every keyword sort, each run beside ours, for before/after
# figures from one run. Then the keyword sort over documents of five producers
# (bench/make_producers_docx_corpus.py, PER_PRODUCER (12) of each; needs LibreOffice) against
# `pandoc -t plain` on every one of them.
#
# usage: bench/docx_text_bench.sh [path/to/docx_text_bench [path/to/quillmore-cli]]
set -euo pipefail
bench=$(realpath "${1:-build/release/bench/docx_text_bench}")
cli=$(realpath "${2:-build/release/bin/quillmore-cli}")
runs=${RUNS:-3}
rounds=${ROUNDS:-3}
count=${COUNT:-200}
sample=${PANDOC_SAMPLE:-20}
big=${BIG:-5000}
work=$(mktemp -d "${TMPDIR:-/tmp}/qm-docx-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 "$(dirname "$0")/make_docx_corpus.py" "$work" "$count" "$big"
# shellcheck disable=SC2016 # sh -c expands its own "$1", the file xargs hands it
printf '%s\n' "$work"/*.md | xargs -P "$(nproc)" -I{} sh -c 'pandoc -o "${1%.md}.docx" "$1"' _ {}
small=("$work"/small_*.docx)
[ "$sample" -le "$count" ] || sample=$count

seconds() { # runs "$@" and prints the wall time in seconds
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }'
}
pandoc_each() { for file in "$@"; do pandoc -f docx -t plain "$file"; done; }
field() { awk -v name="$1" '{ for (i = 1; i < NF; ++i) if ($i == name) print $(i + 1) }'; }

if [ "${COMPARE:-1}" = 1 ]; then
  printf 'both routes of docxToText on the %d documents: %s\n' "$((count + 1))" \
    "$("$bench" --compare "${small[@]}" "$work/big.docx")"
fi
ours_small=$("$bench" --rounds "$rounds" "${small[@]}" | field seconds)
peer_sample=$(seconds pandoc_each "${small[@]:0:$sample}")
peer_small=$(awk -v s="$peer_sample" -v n="$count" -v k="$sample" 'BEGIN { printf "%.6f", s * n / k }')
ours_big=$("$bench" --rounds "$rounds" "$work/big.docx" | field seconds)
peer_big=$(seconds pandoc_each "$work/big.docx")
peak=$("$bench" --peak "$work/big.docx" | field peak_rss_kb)
xml=$(python3 -c 'import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).getinfo("word/document.xml").file_size)' \
  "$work/big.docx")

printf 'docxToText on %d documents: ours %.4f s, pandoc %.3f s (%d timed, scaled), ratio ours/pandoc %.5f\n' \
  "$count" "$ours_small" "$peer_small" "$sample" "$(awk -v a="$ours_small" -v b="$peer_small" 'BEGIN { print a / b }')"
printf 'docxToText on one document of %d paragraphs (%d bytes of document.xml): ours %.4f s, pandoc %.3f s, ratio ours/pandoc %.5f\n' \
  "$big" "$xml" "$ours_big" "$peer_big" "$(awk -v a="$ours_big" -v b="$peer_big" 'BEGIN { print a / b }')"
printf 'peak resident memory converting the big document: %.1f MB\n' "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"

mkdir "$work/docs" "$work/cwd"
mv "${small[@]}" "$work/docs/"
smaller() { [ -z "$2" ] || [ "$(awk -v a="$1" -v b="$2" 'BEGIN { print (a < b) }')" = 1 ]; }
# Times the keyword sort of folder with each CLI (ours, then OLD_CLI if set), best of RUNS, and
# prints it against the pandoc figure peer.
sort_against() {
  local what=$1 folder=$2 peer=$3 best_sort='' best_start='' best_old='' run t documents
  documents=$(find "$folder" -maxdepth 1 -name '*.docx' | wc -l)
  for run in $(seq "$runs"); do
    t=$(cd "$work/cwd" && seconds "$cli" --version)
    smaller "$t" "$best_start" && best_start=$t
    t=$(cd "$work/cwd" && seconds "$cli" search-words "zephyr quokka nebula" "found$run" "$folder" 2>/dev/null)
    rmdir "$folder/found$run"
    smaller "$t" "$best_sort" && best_sort=$t
    if [ -n "${OLD_CLI:-}" ]; then
      t=$(cd "$work/cwd" && seconds "$OLD_CLI" search-words "zephyr quokka nebula" "old$run" "$folder" 2>/dev/null)
      rmdir "$folder/old$run"
      smaller "$t" "$best_old" && best_old=$t
    fi
  done
  printf 'keyword sort of %d %s: ours %.4f s (start-up %.4f s), pandoc %.3f s, ratio ours/pandoc %.5f, without start-up %.5f\n' \
    "$documents" "$what" "$best_sort" "$best_start" "$peer" "$(awk -v a="$best_sort" -v b="$peer" 'BEGIN { print a / b }')" \
    "$(awk -v a="$best_sort" -v s="$best_start" -v b="$peer" 'BEGIN { print (a - s) / b }')"
  if [ -n "$best_old" ]; then
    printf '  the same with OLD_CLI: %.4f s, ratio old/pandoc %.5f\n' "$best_old" \
      "$(awk -v a="$best_old" -v b="$peer" 'BEGIN { print a / b }')"
  fi
}
sort_against "documents" "$work/docs" "$peer_small"

mkdir "$work/pydocx"
"${PYTHON:-/usr/bin/python3}" "$(dirname "$0")/make_python_docx_corpus.py" "$work/pydocx" "$count"
pydocx=("$work"/pydocx/*.docx)
styles=$(python3 -c 'import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).getinfo("word/styles.xml").file_size)' \
  "${pydocx[0]}")
peer_pydocx_sample=$(seconds pandoc_each "${pydocx[@]:0:$sample}")
peer_pydocx=$(awk -v s="$peer_pydocx_sample" -v n="$count" -v k="$sample" 'BEGIN { printf "%.6f", s * n / k }')
sort_against "python-docx documents ($styles bytes of styles part)" "$work/pydocx" "$peer_pydocx"

# Last, documents as five producers write them (bench/make_producers_docx_corpus.py: Word's
# constructs written by the script, LibreOffice from HTML and from OpenDocument, pandoc,
# python-docx), PER_PRODUCER (12) of each, pandoc timed on every one.
mkdir "$work/producers"
python3 "$(dirname "$0")/make_producers_docx_corpus.py" "$work/producers" "${PER_PRODUCER:-12}"
producers=("$work"/producers/*.docx)
if [ "${COMPARE:-1}" = 1 ]; then
  printf 'both routes of docxToText on the documents of five producers: %s\n' "$("$bench" --compare "${producers[@]}")"
fi
peer_producers=$(seconds pandoc_each "${producers[@]}")
sort_against "documents of five producers" "$work/producers" "$peer_producers"
