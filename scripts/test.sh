#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, then checks the .deb.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs=$(nproc)
cmake --preset release
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"
./scripts/package_test.sh
