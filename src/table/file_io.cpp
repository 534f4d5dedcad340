/*
 * Reads a stretch of an open file at a given offset through pread, repeating the call until every
 * byte has come or it fails.
 */
#include "table/file_io.h"

#ifndef _WIN32
#include <cerrno>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace sped::table {

#ifndef _WIN32
bool read_at(int fd, std::uint64_t offset, char* out, std::size_t n) {
    while (n > 0) {
        const ssize_t got = ::pread(fd, out, n, static_cast<off_t>(offset));
        // An interrupted call read nothing and is retried; a result of zero means the file ended
        // before all n bytes, so the answer is false.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out += got;
        offset += static_cast<std::uint64_t>(got);
        n -= static_cast<std::size_t>(got);
    }
    return true;
}
#endif

}  // namespace sped::table
