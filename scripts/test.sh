#!/usr/bin/env bash
# Builds the program and runs the whole test suite. The build folder is
# configured with the tests on whatever it held before, and the run fails
# when no test runs.
# Usage: scripts/test.sh [--sanitize] [ctest options...]
#   (build folder: build/ or build-sanitize/; e.g. -R Program runs only those)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=build
options=()
if [ "${1:-}" = "--sanitize" ]; then
  build=build-sanitize
  options=(-DSPED_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  shift
fi
cmake -S . -B "$build" -G Ninja -DSPED_BUILD_TESTS=ON "${options[@]}" >/dev/null
cmake --build "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$(nproc)" "$@"
