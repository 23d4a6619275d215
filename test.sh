#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest.
#   ./test.sh              the normal build in ./build
#   ./test.sh --sanitize   the whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer
#                          in ./build-asan
# Other arguments go to ctest (e.g. -R Pattern).
# QALVORIN_WERROR=ON makes a compiler warning fail the build (CI sets it).
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--sanitize" ]; then
  shift
  export BUILD_DIR=build-asan
  export CMAKE_ARGS="-DQALVORIN_SANITIZE=ON -DQALVORIN_BUILD_BENCH=OFF"
  # Leaks at exit belong to the platform libraries; use-after-free, overflows and undefined
  # behaviour end the test. The web engine's own build mixes sized and unsized deletes, which
  # the new-delete check would report inside it on every web view's teardown.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:new_delete_type_mismatch=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
BUILD_DIR=${BUILD_DIR:-build}
# Installs what is missing, then names anything still missing before the build starts.
./scripts/deps.sh
./scripts/build.sh
cd "$BUILD_DIR"
# Screens under test need a display only when one is asked for; the offscreen platform serves the rest.
ctest --output-on-failure -j "$(nproc)" --timeout 900 "$@"
