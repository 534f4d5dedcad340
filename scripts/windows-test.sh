#!/usr/bin/env bash
# The Windows program under wine: cross-compiles spedconv.exe, builds the
# Linux program, and runs the .exe on fixture exports on a private X display
# (Xvfb), closing its message box and report windows with xdotool as a
# person would; the files it writes must equal the Linux build's byte for
# byte. Then it saves screenshots of the windows (tests/windows/screenshots.sh)
# in $WIN_BUILD/screenshots.
# Usage: scripts/windows-test.sh   (WINDOWS_CASES="case_..." runs only those
# cases, without screenshots; build folders: $WIN_BUILD, default
# build-win/, and $LINUX_BUILD, default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh cmake ninja-build g++ g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 \
  wine64 xvfb xdotool x11-apps imagemagick

bash scripts/windows-build.sh
win_build=${WIN_BUILD:-build-win}
linux_build=${LINUX_BUILD:-build}
cmake -S . -B "$linux_build" -G Ninja >/dev/null
cmake --build "$linux_build" --target spedconv gen_export

WIN_EXE="$root/$win_build/src/spedconv.exe"
LINUX_EXE="$root/$linux_build/src/spedconv"
GEN_EXPORT="$root/$linux_build/bench/gen_export"
FIXTURES="$root/tests/windows/fixtures"
ACCESS_CODE=$(sed -n 's/^SPED_ACCESS_CODE:STRING=//p' "$win_build/CMakeCache.txt")
linux_code=$(sed -n 's/^SPED_ACCESS_CODE:STRING=//p' "$linux_build/CMakeCache.txt")
if [ "$ACCESS_CODE" != "$linux_code" ]; then
  echo "the two builds have different access codes; set SPED_ACCESS_CODE alike"
  exit 1
fi
# Both programs choose their code page from the same language (the locale
# itself need not be installed: the programs read only the variable).
{ export LANG=pt_BR.UTF-8; unset LC_ALL LC_MESSAGES; } 2>/dev/null

source tests/windows/wine_env.sh
source tests/windows/cases.sh
source tests/windows/screenshots.sh
started=$(date +%s)
wine_env_start
echo "wine prefix ready after $(( $(date +%s) - started )) s"
run_all_cases
if [ -z "${WINDOWS_CASES:-}" ]; then
  echo "screenshots:"
  take_screenshots "$root/$win_build/screenshots" || fail "screenshots"
fi
echo "windows tests: $failures failure(s), $(( $(date +%s) - started )) s"
[ "$failures" -eq 0 ]
