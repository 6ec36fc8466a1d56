#!/usr/bin/env bash
# Builds the .deb from the release tree, installs it on this machine, checks both installed
# programs, the desktop entry and the AppStream metainfo, starts the GUI the way the desktop
# entry does (under xvfb-run), and removes the package again. Needs root or password-less sudo;
# without either it says so and skips. Any failure ends it with a non-zero status.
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

remove_package() {
  if dpkg-query -W -f='${Status}' quillmore 2>/dev/null | grep -q 'install ok installed'; then
    step "removing the package"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq -o DPkg::Lock::Timeout=120 quillmore >/dev/null ||
      echo "package_test: FAIL: could not remove quillmore" >&2
  fi
  rm -rf "$workdir"
}
trap remove_package EXIT

step "installing $(basename "$deb")"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=120 "$deb" >"$workdir/apt.log" 2>&1 ||
  { cat "$workdir/apt.log" >&2; fail "apt-get install failed"; }

step "quillmore-cli --version"
cli_version=$(/usr/bin/quillmore-cli --version) || fail "quillmore-cli --version exited with $?"
[ "$cli_version" = "quillmore-cli $version" ] ||
  fail "quillmore-cli --version printed '$cli_version', expected 'quillmore-cli $version'"

# The OCR engine's English data comes from the package's dependencies, not from the build tree.
step "quillmore-cli ocr on a picture of a sign"
mkdir "$workdir/images"
convert -size 600x120 xc:white -font DejaVu-Sans -pointsize 48 -fill black -annotate +20+80 'Hello Quillmore' \
  "$workdir/images/sign.png"
(cd "$workdir" && /usr/bin/quillmore-cli ocr "$workdir/images" >/dev/null 2>"$workdir/ocr.log") ||
  { cat "$workdir/ocr.log" >&2; fail "quillmore-cli ocr failed"; }
grep -q 'Hello Quillmore' "$workdir/images/parsed_sign.txt" ||
  fail "quillmore-cli ocr did not read the sign: '$(cat "$workdir/images/parsed_sign.txt" 2>/dev/null)'"

# The news tool fetches a page from a server on the loopback interface only.
step "quillmore-cli news against a loopback server"
mkdir "$workdir/site" "$workdir/news"
printf '%s' '<h1 class="headline__title">Quillmore News</h1><div class="content-list-component yr-content-list-text text"><p>Body text</p></div>' \
  >"$workdir/site/story.html"
python3 -u -m http.server --bind 127.0.0.1 --directory "$workdir/site" 0 >"$workdir/http.log" 2>&1 &
server=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's|.*http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$workdir/http.log" | head -1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { kill "$server"; fail "the loopback server did not start"; }
(cd "$workdir/news" && /usr/bin/quillmore-cli news saved "http://127.0.0.1:$port/story.html" >/dev/null 2>"$workdir/news.log") ||
  { kill "$server"; cat "$workdir/news.log" >&2; fail "quillmore-cli news failed"; }
kill "$server"
wait "$server" 2>/dev/null || true
grep -q 'Body text' "$workdir/news/saved.txt" ||
  fail "quillmore-cli news did not save the article: '$(cat "$workdir/news/saved.txt" 2>/dev/null)'"

entry=/usr/share/applications/$desktop_id.desktop
metainfo=/usr/share/metainfo/$desktop_id.metainfo.xml
step "validating the desktop entry and the metainfo"
desktop-file-validate "$entry" || fail "desktop-file-validate rejected $entry"
appstreamcli validate --no-net "$metainfo" >"$workdir/appstream.log" 2>&1 ||
  { cat "$workdir/appstream.log" >&2; fail "appstreamcli rejected $metainfo"; }
[ -f /usr/share/icons/hicolor/256x256/apps/quillmore.png ] || fail "the icon is not installed"

# The GUI starts as the desktop entry says: its Exec line (field codes dropped) in its Path.
exec_line=$(sed -n 's/^Exec=//p' "$entry" | sed 's/ *%[fFuUick]//g')
start_dir=$(sed -n 's/^Path=//p' "$entry")
[ -n "$exec_line" ] || fail "$entry has no Exec line"
[ -f "$start_dir/logo.jpg" ] || fail "the entry's Path '$start_dir' holds no logo.jpg"
read -r -a command <<<"$exec_line"

step "starting '$exec_line' in $start_dir under xvfb-run for ${gui_seconds} s"
# Inside the X server: start the GUI, give it time to load the banner and map its window, check
# that it still runs and shows a window titled "Quillmore", then end it.
gui_check='
  "$@" 2>"$QM_GUI_LOG" &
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
(cd "$start_dir" && env -u QT_QPA_PLATFORM QM_GUI_LOG="$workdir/gui.log" QM_GUI_SECONDS="$gui_seconds" \
  xvfb-run -a -s "-screen 0 800x700x24" bash -c "$gui_check" gui "${command[@]}") ||
  { cat "$workdir/gui.log" >&2; fail "the GUI did not keep running from the desktop entry"; }

remove_package
trap - EXIT
dpkg-query -W -f='${Status}' quillmore 2>/dev/null | grep -q 'install ok installed' &&
  fail "quillmore is still installed after apt-get remove"
step "passed (quillmore $version)"
