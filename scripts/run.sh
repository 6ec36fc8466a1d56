#!/usr/bin/env bash
# Installs what is missing, builds Quillmore and starts it from the build folder, which holds
# the banner "logo.jpg" the program reads from its working directory.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target quillmore quillmore-cli
cd build/release
exec ./quillmore
