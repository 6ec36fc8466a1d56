#!/usr/bin/env bash
# Installs what building and running need (not the test toolchain), builds the two programs
# with the run preset (no tests, no benchmarks) and starts Quillmore from the build folder,
# which keeps the banner where the program looks for it (share/quillmore beside its bin folder).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset run >/dev/null
cmake --build --preset run --target quillmore quillmore-cli
exec build/run/bin/quillmore
