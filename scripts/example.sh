#!/usr/bin/env bash
# Builds the program (in its own folder, build-example/, without the tests)
# and converts a sample export of examples/ (by default the valid book G
# export) into examples/out/<name>.txt, then prints it.
# Usage: scripts/example.sh [export file]
set -euo pipefail
cd "$(dirname "$0")/.."
export_file=$(realpath "${1:-examples/book-g-export.txt}")
bash scripts/setup.sh cmake ninja-build g++
cmake -S . -B build-example -G Ninja -DSPED_BUILD_TESTS=OFF >/dev/null
cmake --build build-example --target spedconv
code=$(sed -n 's/^SPED_ACCESS_CODE:STRING=//p' build-example/CMakeCache.txt)
name=$(basename "$export_file" .txt)
mkdir -p examples/out
cd examples/out
rm -f "$name.txt"
# The run log goes beside the output after its last backslash; a Linux path
# has none, so a failed run writes its run log under the output file's name.
../../build-example/src/spedconv "${code};${export_file},${name}.txt"
if head -c 6 "$name.txt" | grep -q '^Linha'; then
  echo "examples/out/$name.txt (the run log of a failed run):"
else
  echo "examples/out/$name.txt:"
fi
cat "$name.txt"
