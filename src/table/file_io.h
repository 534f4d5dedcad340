#pragma once
// Reading a stretch of an open file at a given offset, whole.
#include <cstddef>
#include <cstdint>

namespace sped::table {

#ifndef _WIN32
// Reads the n bytes from `offset` of the file open as `fd` into `out`,
// however many calls the system takes for them; false when they cannot
// all be read (an error, or the file ends before them).
bool read_at(int fd, std::uint64_t offset, char* out, std::size_t n);
#endif

}  // namespace sped::table
