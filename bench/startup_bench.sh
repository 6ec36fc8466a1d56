#!/usr/bin/env bash
# Start-up benchmark: `quillmore-cli --version` against build/release/bench/startup_peer, a
# program linked with the text libraries alone (ICU, libzip, pugixml, Gumbo) that prints a
# version line. Runs each RUNS times (200) in each of five rounds, alternating, and prints the
# mean of each and the ratio ours / peer (goal <= 1.3), and the number of shared objects each maps.
#
# usage: bench/startup_bench.sh [path/to/quillmore-cli [path/to/startup_peer]]
set -euo pipefail
cli=$(realpath "${1:-build/release/bin/quillmore-cli}")
peer=$(realpath "${2:-build/release/bench/startup_peer}")
runs=${RUNS:-200}

# Runs "$@" $runs times and prints the total wall time in seconds.
timed() {
  local start end
  start=$(date +%s.%N)
  for _ in $(seq "$runs"); do "$@" >/dev/null; done
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }'
}

ours=0 theirs=0
for _ in 1 2 3 4 5; do
  ours=$(awk -v t="$ours" -v d="$(timed "$cli" --version)" 'BEGIN { print t + d }')
  theirs=$(awk -v t="$theirs" -v d="$(timed "$peer")" 'BEGIN { print t + d }')
done
libraries() { ldd "$1" | grep -c '=>' || true; }
awk -v o="$ours" -v p="$theirs" -v n="$((5 * runs))" 'BEGIN {
  printf "quillmore-cli --version: %.2f ms; startup_peer: %.2f ms; ratio ours/peer %.3f\n", 1000 * o / n, 1000 * p / n, o / p }'
printf 'shared objects linked: quillmore-cli %s, startup_peer %s\n' "$(libraries "$cli")" "$(libraries "$peer")"
