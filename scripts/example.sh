#!/usr/bin/env bash
# Builds the program (in its own folder, build-example/, without the tests)
# and converts the sample export in examples/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh cmake ninja-build g++
cmake -S . -B build-example -G Ninja -DSPED_BUILD_TESTS=OFF >/dev/null
cmake --build build-example --target spedconv
code=$(sed -n 's/^SPED_ACCESS_CODE:STRING=//p' build-example/CMakeCache.txt)
mkdir -p examples/out
cd examples/out
rm -f ecd.txt
# The run log goes beside the output after its last backslash; a Linux path
# has none, so a failed run writes its run log under the output file's name.
../../build-example/src/spedconv "${code};../sample-export.txt,ecd.txt"
echo "examples/out/ecd.txt:"
cat ecd.txt
