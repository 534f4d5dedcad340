# Cross build of the Windows program with mingw-w64 (64-bit):
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The POSIX-thread variant of the compiler is taken when it is installed: the
# program's helper threads are std::thread, which that variant's library
# provides (winpthreads, linked in statically). The program is
# linked statically (src/CMakeLists.txt), so it needs no DLL beyond those that
# Windows ships.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SPED_MINGW_PREFIX x86_64-w64-mingw32)
find_program(SPED_MINGW_CXX NAMES ${SPED_MINGW_PREFIX}-g++-posix ${SPED_MINGW_PREFIX}-g++ REQUIRED)
find_program(SPED_MINGW_RC NAMES ${SPED_MINGW_PREFIX}-windres)

set(CMAKE_CXX_COMPILER ${SPED_MINGW_CXX})
if(SPED_MINGW_RC)
  set(CMAKE_RC_COMPILER ${SPED_MINGW_RC})
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${SPED_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
