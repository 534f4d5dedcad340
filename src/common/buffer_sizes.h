#pragma once
// The sizes of the byte arenas of the work tables and of the buffers of the
// file reads and writes. A build with SPED_SMALL_BUFFERS (the fuzzing build)
// makes them small, so that a whole run costs little and lines and rows cross
// chunk and buffer boundaries after a few bytes.
#include <cstddef>

namespace sped::sizes {

#ifdef SPED_SMALL_BUFFERS
inline constexpr unsigned kArenaChunkShift = 12;      // 4 KiB: wider than any record
inline constexpr std::size_t kFileBufferBytes = 256;  // reads and writes of files
#else
inline constexpr unsigned kArenaChunkShift = 21;      // 2 MiB, one huge page
inline constexpr std::size_t kFileBufferBytes = std::size_t{1} << 18;
#endif

}  // namespace sped::sizes
