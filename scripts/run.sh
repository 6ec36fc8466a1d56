#!/usr/bin/env bash
# Installs what is missing, builds Quillmore and starts it from the build folder, which keeps
# the banner where the program looks for it (share/quillmore beside its bin folder).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target quillmore quillmore-cli
exec build/release/bin/quillmore
