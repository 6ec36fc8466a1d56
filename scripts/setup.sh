#!/usr/bin/env bash
# Installs the Debian packages that building and running Quillmore need; with --tests also the
# ones the tests, the checkers, the fuzzers, the benchmarks and the package test add.
# Only missing packages are installed; sudo is used when not running as root.
# Usage: setup.sh [--tests]
set -euo pipefail

# Building, running, and building the .deb (cpack's DEB generator needs file).
build_and_run=(
  build-essential
  ca-certificates
  cmake
  file
  fonts-dejavu-core
  libcurl4-openssl-dev
  libfontconfig-dev
  libgl-dev
  libglib2.0-dev
  libgumbo-dev
  libicu-dev
  libpugixml-dev
  libtesseract-dev
  libvips-dev
  libzip-dev
  ninja-build
  pkg-config
  qt6-base-dev
  tesseract-ocr-eng
)

# What the test suite, lint, tidy, fuzzing, the benchmarks and the package test add.
tests=(
  appstream
  binutils-mingw-w64-x86-64
  clang
  clang-format
  clang-tidy
  desktop-file-utils
  g++-mingw-w64-x86-64-posix
  git
  googletest
  imagemagick
  libclang-rt-14-dev
  libcpp-httplib-dev
  libgtest-dev
  libreoffice-writer-nogui
  libssl-dev
  lintian
  locales
  openbox
  openssl
  pandoc
  python3
  python3-docx
  ripgrep
  shellcheck
  tesseract-ocr
  time
  util-linux
  wine
  wine64
  x11-utils
  xauth
  xdotool
  xvfb
  zlib1g-dev
)

packages=("${build_and_run[@]}")
case "${1:-}" in
  "") ;;
  --tests) packages+=("${tests[@]}") ;;
  *)
    echo "usage: $0 [--tests]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
