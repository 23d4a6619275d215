#!/usr/bin/env bash
# Configures (once) and builds into ./build with ccache when present.
# BUILD_DIR picks another build folder; CMAKE_ARGS are passed when it is first configured.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/qalvorin-ccache}
# Paths relative to the checkout, so a fresh clone in another folder hits the same cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# Precompiled headers are cacheable only with this sloppiness.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  # shellcheck disable=SC2086
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-}
fi
# JOBS limits parallel compilations (several checkouts building at once share the cores).
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}"
