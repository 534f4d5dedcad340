#include "table/text_import.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/buffer_sizes.h"
#include "common/failure.h"
#include "table/file_name.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace sped::table {

namespace {

constexpr std::size_t kChunk = sizes::kFileBufferBytes;

// The file, opened shared and read-only.
class SharedReader {
public:
    // held: set when another program holds the file without sharing.
    SharedReader(const std::string& path, bool& held) {
        held = false;
#ifdef _WIN32
        h_ = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (h_ == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_SHARING_VIOLATION) {
                held = true;
                return;
            }
            throw RuntimeFailure("Cannot open the file " + path);
        }
#else
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) throw RuntimeFailure("Cannot open the file " + path);
        // A program that holds the file without sharing holds an exclusive lock on it.
        if (::flock(fd_, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) held = true;
#endif
        path_ = path;
    }
    ~SharedReader() {
#ifdef _WIN32
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
#else
        if (fd_ >= 0) ::close(fd_);
#endif
    }
    SharedReader(const SharedReader&) = delete;
    SharedReader& operator=(const SharedReader&) = delete;

    // Bytes read into buf, 0 at the end of the file.
    std::size_t read(char* buf, std::size_t n) {
#ifdef _WIN32
        DWORD got = 0;
        if (!ReadFile(h_, buf, static_cast<DWORD>(n), &got, nullptr)) fail();
        return got;
#else
        for (;;) {
            ssize_t got = ::read(fd_, buf, n);
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) fail();
        }
#endif
    }

private:
    [[noreturn]] void fail() { throw RuntimeFailure("Cannot read the file " + path_); }
    std::string path_;
#ifdef _WIN32
    HANDLE h_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
};

}  // namespace

std::string import_file_name(std::string_view name) { return with_default_extension(name, ".txt"); }

namespace {

// The next byte of interest (CR, LF or 0x1A) at or after p, else end. The
// last place found for each byte is kept, so a file that uses only one of
// them is not searched again for the others on every line.
class LineEndFinder {
public:
    void reset() { cr_ = lf_ = sub_ = nullptr; }
    const char* next(const char* p, const char* end) {
        return std::min({find(cr_, '\r', p, end), find(lf_, '\n', p, end),
                         find(sub_, '\x1A', p, end)});
    }

private:
    static const char* find(const char*& cached, char c, const char* p, const char* end) {
        if (cached == nullptr || cached < p) {
            const void* hit = std::memchr(p, c, static_cast<std::size_t>(end - p));
            cached = hit ? static_cast<const char*>(hit) : end;
        }
        return cached;
    }
    const char* cr_ = nullptr;
    const char* lf_ = nullptr;
    const char* sub_ = nullptr;
};

}  // namespace

bool read_lines(const std::string& path, std::size_t max_bytes,
                const std::function<void(std::string_view)>& each_line) {
    bool held = false;
    SharedReader in(path, held);
    if (held) return false;

    std::vector<char> chunk(kChunk);
    // A line is handed over as a view into the chunk when it lies whole in
    // it; one that spans chunks or holds a 0x1A is gathered here first.
    std::string pending;
    pending.reserve(max_bytes);
    bool gathering = false;      // the current line has bytes in `pending` (or dropped)
    char pair_end = 0;           // the line end that a following LF / CR would complete
    LineEndFinder finder;
    auto gather = [&](const char* from, const char* to) {
        const std::size_t room = max_bytes - std::min(max_bytes, pending.size());
        pending.append(from, std::min(room, static_cast<std::size_t>(to - from)));
        gathering = true;
    };
    for (;;) {
        const std::size_t n = in.read(chunk.data(), chunk.size());
        if (n == 0) break;
        const char* p = chunk.data();
        const char* const end = p + n;
        finder.reset();
        while (p < end) {
            const char* q = finder.next(p, end);
            if (q > p) pair_end = 0;  // bytes of a line (0x1A leaves a pair open)
            if (q == end) {
                gather(p, end);
                break;
            }
            const char c = *q;
            if (c == '\x1A') {
                if (q > p) gather(p, q);
            } else if (q == p && pair_end == c) {
                pair_end = 0;  // CR LF or LF CR: the second half of one line end
            } else {
                if (gathering) {
                    gather(p, q);
                    each_line(pending);
                    pending.clear();
                    gathering = false;
                } else {
                    each_line(std::string_view(p, std::min(max_bytes, static_cast<std::size_t>(q - p))));
                }
                pair_end = c == '\r' ? '\n' : '\r';
            }
            p = q + 1;
        }
    }
    if (gathering) each_line(pending);
    return true;
}

}  // namespace sped::table
