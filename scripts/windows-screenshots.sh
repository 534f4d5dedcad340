#!/usr/bin/env bash
# Shows the Windows program's windows under wine on a private X display and
# saves screenshots: the error report, the main window beside it, and the
# message box of a missing export.
# Usage: scripts/windows-screenshots.sh [FOLDER]   (default build-win/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh wine64 xvfb xdotool x11-apps imagemagick
bash scripts/windows-build.sh >/dev/null
win_build=${WIN_BUILD:-build-win}
out=${1:-$win_build/screenshots}
WIN_EXE="$root/$win_build/src/spedconv.exe"
FIXTURES="$root/tests/windows/fixtures"
ACCESS_CODE=$(sed -n 's/^SPED_ACCESS_CODE:STRING=//p' "$win_build/CMakeCache.txt")
source tests/windows/wine_env.sh
source tests/windows/screenshots.sh
wine_env_start
take_screenshots "$out"
