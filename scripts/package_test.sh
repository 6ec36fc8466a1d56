#!/usr/bin/env bash
# Builds the .deb from the release tree, checks it with lintian (any error or warning fails),
# installs it on this machine, checks both installed programs, their manual pages, the desktop
# entry and the AppStream metainfo, and then, as the unprivileged user
# nobody with a home folder of its own, starts the GUI the way the desktop entry does (under
# xvfb-run) and runs every quillmore-cli command from a folder that user may not write (/).
# Removes the package again at the end. Needs root or password-less sudo; without either it
# says so and skips. Any failure ends it with a non-zero status. Run it under
# `flock /tmp/qm-package.lock` where another checkout may install the package at the same time.
set -euo pipefail
cd "$(dirname "$0")/.."

readonly desktop_id=io.github.quillmore.Quillmore
readonly gui_seconds=3

fail() {
  echo "package_test: FAIL: $*" >&2
  exit 1
}
step() { echo "package_test: $*"; }

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! sudo -n true 2>/dev/null; then
    echo "package_test: SKIPPED: installing the .deb needs root or password-less sudo"
    exit 0
  fi
  as_root=(sudo -n)
fi

if dpkg-query -W -f='${Status}' quillmore 2>/dev/null | grep -q 'install ok installed'; then
  fail "quillmore is already installed on this machine; remove it first (apt-get remove quillmore)"
fi

workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
trap 'exit 130' INT TERM

step "building the .deb"
rm -f build/release/quillmore_*.deb
cmake --build --preset release --target package >"$workdir/cpack.log" 2>&1 ||
  { cat "$workdir/cpack.log" >&2; fail "building the package failed"; }
debs=(build/release/quillmore_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no build/release/quillmore_*.deb"
deb=$(realpath "${debs[0]}")
version=$(dpkg-deb -f "$deb" Version)
step "Depends: $(dpkg-deb -f "$deb" Depends)"
if dpkg-deb -f "$deb" Depends | grep -q -- '-dev\b'; then
  fail "the package depends on a -dev package"
fi

step "lintian"
command -v lintian >/dev/null 2>&1 || fail "lintian is not installed (scripts/setup.sh --tests installs it)"
lintian --fail-on error,warning "$deb" >"$workdir/lintian.log" 2>&1 ||
  { cat "$workdir/lintian.log" >&2; fail "lintian found errors or warnings in $(basename "$deb")"; }

remove_package() {
  if dpkg-query -W -f='${Status}' quillmore 2>/dev/null | grep -q 'install ok installed'; then
    step "removing the package"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq -o DPkg::Lock::Timeout=120 quillmore >/dev/null ||
      echo "package_test: FAIL: could not remove quillmore" >&2
  fi
  rm -rf "$workdir"
  [ -z "${home:-}" ] || "${as_root[@]}" rm -rf "$home"
}
trap remove_package EXIT

step "installing $(basename "$deb")"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=120 "$deb" >"$workdir/apt.log" 2>&1 ||
  { cat "$workdir/apt.log" >&2; fail "apt-get install failed"; }

step "quillmore-cli --version"
cli_version=$(/usr/bin/quillmore-cli --version) || fail "quillmore-cli --version exited with $?"
[ "$cli_version" = "quillmore-cli $version" ] ||
  fail "quillmore-cli --version printed '$cli_version', expected 'quillmore-cli $version'"

# The image, OCR and HTTP libraries are in the capture module, which only ocr and news open.
step "the capture module is installed and --version loads none of it"
module=$(dpkg -L quillmore | grep '/quillmore-capture\.so$') || fail "the package holds no quillmore-capture.so"
[ -x "$(dirname "$module")/quillmore-parse-article" ] ||
  fail "the package holds no page reader beside the capture module"
LD_DEBUG=files /usr/bin/quillmore-cli --version 2>&1 >/dev/null | grep -E 'file=[^ ]*(quillmore-capture|libvips|libtesseract|libcurl)' &&
  fail "quillmore-cli --version loads the capture libraries"
# The .docx code, with libzip and pugixml, is in the documents module beside it, which only a
# run that meets a .docx document opens (check_search_words runs one).
step "the documents module is installed and --version loads none of it"
[ -f "$(dirname "$module")/quillmore-documents.so" ] || fail "the package holds no documents module beside the capture module"
LD_DEBUG=files /usr/bin/quillmore-cli --version 2>&1 >/dev/null | grep -E 'file=[^ ]*(quillmore-documents|libzip|libpugixml|libcrypto)' &&
  fail "quillmore-cli --version loads the document libraries"
# The window program reads a banner other than its own through the banner reader beside the
# capture module, and takes its own as the build scaled it.
step "the banner reader and the scaled banner are installed"
[ -x "$(dirname "$module")/quillmore-read-banner" ] || fail "the package holds no banner reader beside the capture module"
[ -f /usr/share/quillmore/logo.jpg.scaled ] || fail "the package holds no scaled banner"

entry=/usr/share/applications/$desktop_id.desktop
metainfo=/usr/share/metainfo/$desktop_id.metainfo.xml
step "validating the desktop entry and the metainfo"
desktop-file-validate "$entry" || fail "desktop-file-validate rejected $entry"
appstreamcli validate --no-net "$metainfo" >"$workdir/appstream.log" 2>&1 ||
  { cat "$workdir/appstream.log" >&2; fail "appstreamcli rejected $metainfo"; }
[ -f /usr/share/icons/hicolor/256x256/apps/quillmore.png ] || fail "the icon is not installed"
[ -f /usr/share/doc/quillmore/THIRD-PARTY-NOTICES ] || fail "the third-party notices are not installed"

# The manual page of quillmore-cli describes every command its --help lists, with its arguments.
step "man quillmore-cli describes every command"
[ -f /usr/share/man/man1/quillmore.1.gz ] || fail "quillmore(1) is not installed"
manual=$(MANWIDTH=200 man -l /usr/share/man/man1/quillmore-cli.1.gz 2>/dev/null | sed 's/^ *//') ||
  fail "quillmore-cli(1) does not format"
while read -r usage; do
  grep -qxF "$usage" <<<"$manual" || fail "quillmore-cli(1) does not describe '$usage'"
done < <(/usr/bin/quillmore-cli --help | sed -n 's/^  quillmore-cli //p')

# Everything below runs as nobody, in a home folder of its own (owned by nobody) holding the
# inputs; the commands run from /, which nobody may not write.
home=$(mktemp -d)
chmod 755 "$home"
as_user() {
  "${as_root[@]}" setpriv --reuid=nobody --regid=nogroup --clear-groups -- \
    env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
}
cli() { (cd / && as_user /usr/bin/quillmore-cli "$@" >"$workdir/cli.out" 2>"$workdir/cli.err"); }
# Runs quillmore-cli COMMAND... from /, failing with its output when it does not exit with 0.
run_cli() {
  local status=0
  cli "$@" || status=$?
  [ "$status" -eq 0 ] || { cat "$workdir/cli.out" "$workdir/cli.err" >&2; fail "quillmore-cli $1 exited with $status"; }
}
give_to_user() { "${as_root[@]}" chown -R nobody:nogroup "$home"; }

# Each check makes its inputs in the home folder, hands them to nobody, runs one command and
# looks at its result.
check_search_words() {
  step "quillmore-cli search-words: a .docx holding the word is moved"
  mkdir "$home/letters"
  cp tests/fixtures/docx/features_libreoffice.docx "$home/letters/report.docx"
  cp tests/fixtures/docx/two_paragraphs_pandoc.docx "$home/letters/other.docx"
  echo 'nothing here' >"$home/letters/note.txt"
  give_to_user
  run_cli search-words Garden found "$home/letters"
  [ -f "$home/letters/found/report.docx" ] || fail "search-words did not move report.docx: $(cat "$workdir/cli.out")"
  { [ -f "$home/letters/other.docx" ] && [ -f "$home/letters/note.txt" ]; } || fail "search-words moved a file without the word"
}

# The OCR engine's English data comes from the package's dependencies, not from the build tree.
check_ocr() {
  step "quillmore-cli ocr on a picture of a sign"
  mkdir "$home/images"
  convert -size 600x120 xc:white -font DejaVu-Sans -pointsize 48 -fill black -annotate +20+80 'Hello Quillmore' \
    "$home/images/sign.png"
  give_to_user
  run_cli ocr "$home/images"
  grep -q 'Hello Quillmore' "$home/images/parsed_sign.txt" ||
    fail "quillmore-cli ocr did not read the sign: '$(cat "$home/images/parsed_sign.txt" 2>/dev/null)'"
}

check_remove_text() {
  step "quillmore-cli remove-text"
  printf 'keep DRAFT this\n' >"$home/draft.txt"
  give_to_user
  run_cli remove-text "DRAFT " "$home/draft.txt" "$home/clean"
  [ "$(cat "$home/clean.txt")" = "keep this" ] || fail "remove-text wrote '$(cat "$home/clean.txt" 2>/dev/null)'"
}

check_organize() {
  step "quillmore-cli organize"
  mkdir "$home/mess"
  touch "$home/mess/a.txt" "$home/mess/b.jpg" "$home/mess/c.bin"
  give_to_user
  run_cli organize "$home/mess"
  { [ -f "$home/mess/Text_Files/a.txt" ] && [ -f "$home/mess/Pictures/b.jpg" ] && [ -f "$home/mess/Other/c.bin" ]; } ||
    fail "organize left: $(cd "$home/mess" && find . | sort | tr '\n' ' ')"
}

check_backup() {
  step "quillmore-cli backup"
  mkdir -p "$home/work/sub" "$home/backups"
  echo 'taxes' >"$home/work/sub/2024.txt"
  give_to_user
  run_cli backup weekly "$home/backups" "$home/work"
  [ "$(cat "$home/backups/weekly/sub/2024.txt" 2>/dev/null)" = taxes ] || fail "backup did not copy the folder"
}

# The news tool fetches from a loopback web server serving a saved article, which the installed
# page reader parses.
check_news() {
  step "quillmore-cli news from a loopback server"
  mkdir "$workdir/site"
  cp tests/fixtures/news/article.html "$workdir/site/article.html"
  python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$workdir/site" >"$workdir/http.log" 2>&1 &
  server=$!
  local port=""
  for _ in $(seq 50); do
    port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$workdir/http.log" | head -1)
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { kill "$server"; fail "the loopback web server did not start: $(cat "$workdir/http.log")"; }
  give_to_user
  cli news "$home/article" "http://127.0.0.1:$port/article.html" && status=0 || status=$?
  kill "$server"
  wait "$server" 2>/dev/null || true
  [ "$status" -eq 0 ] || { cat "$workdir/cli.out" "$workdir/cli.err" >&2; fail "quillmore-cli news exited with $status"; }
  grep -q '03/14/2019 07:45 am ET' "$home/article.txt" || fail "news did not save the article's date"
}

# The GUI starts as the desktop entry says: its Exec line (field codes dropped), in the user's
# home folder, which holds no logo.jpg; the banner comes from the program's data folder.
check_gui() {
  exec_line=$(sed -n 's/^Exec=//p' "$entry" | sed 's/ *%[fFuUick]//g')
  [ -n "$exec_line" ] || fail "$entry has no Exec line"
  grep -q '^Path=' "$entry" && fail "$entry still names a working directory (Path=)"
  read -r -a command <<<"$exec_line"
  step "starting '$exec_line' as nobody in its home folder under xvfb-run for ${gui_seconds} s"
  # Inside the X server: start the GUI, give it time to load the banner and map its window, check
  # that it still runs and shows a window titled "Quillmore", then end it.
  # shellcheck disable=SC2016 # the quoted script expands "$@" and $HOME inside the X server
  gui_check='
    "$@" 2>"$HOME/gui.log" &
    gui=$!
    sleep "$QM_GUI_SECONDS"
    if ! kill -0 "$gui" 2>/dev/null; then
      wait "$gui" && status=0 || status=$?
      echo "the GUI exited with status $status within $QM_GUI_SECONDS s" >&2
      exit 1
    fi
    xwininfo -root -tree | grep -q "\"Quillmore\"" || { echo "no window titled Quillmore" >&2; kill "$gui"; exit 1; }
    kill "$gui"
    wait "$gui" || true
  '
  give_to_user
  (cd "$home" && as_user QM_GUI_SECONDS="$gui_seconds" \
    xvfb-run -a -s "-screen 0 800x700x24" bash -c "$gui_check" gui "${command[@]}") ||
    { cat "$home/gui.log" >&2; fail "the GUI did not keep running from the desktop entry"; }
}

check_gui
check_search_words
check_ocr
check_remove_text
check_organize
check_backup
check_news

remove_package
trap - EXIT
dpkg-query -W -f='${Status}' quillmore 2>/dev/null | grep -q 'install ok installed' &&
  fail "quillmore is still installed after apt-get remove"
step "passed (quillmore $version)"
