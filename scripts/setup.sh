#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quillmore needs.
# Only missing packages are installed; sudo is used when not running as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
  qt6-base-dev libgl-dev libglib2.0-dev
  libvips-dev
  libtesseract-dev tesseract-ocr tesseract-ocr-eng
  libzip-dev libpugixml-dev libgumbo-dev
  libcurl4-openssl-dev ca-certificates openssl libssl-dev zlib1g-dev
  libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 googletest
  python3 python3-docx pandoc libreoffice-writer-nogui ripgrep
  xvfb xauth xdotool imagemagick fonts-dejavu-core openbox
  desktop-file-utils appstream x11-utils
  locales time util-linux
)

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
