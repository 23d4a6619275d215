#!/usr/bin/env bash
# Configures (once) and builds into ./build with ccache when present.
#   scripts/build.sh            everything: the app, the tests, the benchmarks
#   scripts/build.sh TARGET...  only those targets (and what they need), e.g. qalvorin
# BUILD_DIR picks another build folder; CMAKE_ARGS are passed when it is configured (again when
# they change).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/qalvorin-ccache}
# Paths relative to the checkout, so a fresh clone in another folder hits the same cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# Precompiled headers are cacheable only with this sloppiness.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
args_file="$BUILD_DIR/.qalvorin-cmake-args"
if [ ! -f "$BUILD_DIR/build.ninja" ] || [ "$(cat "$args_file" 2>/dev/null)" != "${CMAKE_ARGS:-}" ]; then
  # Line tables only (-g1): enough for stack traces, and a build folder a third the size.
  # shellcheck disable=SC2086
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    ${CMAKE_ARGS:-}
  printf '%s' "${CMAKE_ARGS:-}" > "$args_file"
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
# JOBS limits parallel compilations (several checkouts building at once share the cores).
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" "${targets[@]}"
