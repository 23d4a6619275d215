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
# Skips re-hashing headers whose times did not change; __DATE__ and __TIME__ do not count.
export CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime
# Line tables only (-g1): enough for stack traces. Compressed (-gz) in the objects and in every
# program: each test program links the whole core, and the build folder must fit a small disk.
flags="-O2 -g1 -gz -DNDEBUG"
args_file="$BUILD_DIR/.qalvorin-cmake-args"
if [ ! -f "$BUILD_DIR/build.ninja" ] || [ "$(cat "$args_file" 2>/dev/null)" != "$flags ${CMAKE_ARGS:-}" ]; then
  # shellcheck disable=SC2086
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$flags" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$flags" \
    ${CMAKE_ARGS:-}
  printf '%s' "$flags ${CMAKE_ARGS:-}" > "$args_file"
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
# JOBS limits parallel compilations (several checkouts building at once share the cores).
# QALVORIN_WERROR=ON: a compiler warning fails the build. The compiler flags stay the same either
# way, so one compiler cache serves both (a cached object replays its warnings).
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" "${targets[@]}" 2>&1 | tee "$log"
if [ "${QALVORIN_WERROR:-OFF}" = ON ] && grep -q ': warning: ' "$log"; then
  echo "The build printed compiler warnings (QALVORIN_WERROR=ON):" >&2
  grep ': warning: ' "$log" | sort -u >&2
  exit 1
fi
