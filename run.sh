#!/usr/bin/env bash
# Installs what is missing, builds the app (only the app: no test program, no benchmark), and
# starts Qalvorin.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
./scripts/build.sh qalvorin
exec ./build/src/qalvorin "$@"
