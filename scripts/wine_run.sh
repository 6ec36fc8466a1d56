#!/usr/bin/env bash
# Runs a Windows executable under Wine in a fresh prefix of its own, made for this run and
# removed after it, so that no run sees what another left behind. The exit status is the
# program's. WINEDEBUG is quiet unless set; Mono and Gecko are not offered to the new prefix.
set -euo pipefail
wine=$(command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
prefix=$(mktemp -d "${TMPDIR:-/tmp}/quillmore-wine-XXXXXX")
trap 'WINEPREFIX=$prefix "$wineserver" -k >/dev/null 2>&1 || true; rm -rf "$prefix"' EXIT
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
status=0
"$wine" "$@" || status=$?
exit "$status"
