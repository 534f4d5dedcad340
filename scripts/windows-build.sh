#!/usr/bin/env bash
# Cross-compiles the Windows program (spedconv.exe) with mingw-w64 and checks
# that it needs no DLL beyond those that Windows ships.
# Usage: scripts/windows-build.sh   (build folder: $WIN_BUILD, default build-win/)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh cmake ninja-build g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
build=${WIN_BUILD:-build-win}
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target spedconv
exe="$build/src/spedconv.exe"

# The DLLs that every Windows installation has; anything else (the GCC or
# C++ runtime, winpthread) means the static link failed.
allowed=" kernel32.dll user32.dll gdi32.dll comctl32.dll msvcrt.dll advapi32.dll shell32.dll "
bad=0
while read -r dll; do
  lower=$(echo "$dll" | tr 'A-Z' 'a-z')
  case "$allowed" in
    *" $lower "*) ;;
    *) echo "spedconv.exe needs $dll, which Windows does not ship"; bad=1 ;;
  esac
done < <(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
[ "$bad" -eq 0 ] || exit 1
echo "$exe: $(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')"
