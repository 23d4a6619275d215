#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
./scripts/build.sh
cd build
# Screens under test need a display only when one is asked for; the offscreen platform serves the rest.
ctest --output-on-failure -j "$(nproc)" --timeout 300 "$@"
