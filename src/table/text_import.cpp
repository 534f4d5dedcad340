#include "table/text_import.h"

#include <filesystem>
#include <vector>

#include "common/failure.h"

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

constexpr std::size_t kChunk = 1 << 20;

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

std::string import_file_name(std::string_view name) {
    std::string s(name);
    if (!std::filesystem::path(s).has_extension()) s += ".txt";
    return s;
}

bool read_lines(const std::string& path, std::size_t max_bytes,
                const std::function<void(std::string_view)>& each_line) {
    bool held = false;
    SharedReader in(path, held);
    if (held) return false;

    std::vector<char> chunk(kChunk);
    std::string line;
    line.reserve(max_bytes);
    std::size_t line_bytes = 0;  // bytes of the line, the dropped overflow included
    char pair_end = 0;           // the line end that a following LF / CR would complete
    for (;;) {
        const std::size_t n = in.read(chunk.data(), chunk.size());
        if (n == 0) break;
        for (std::size_t i = 0; i < n; ++i) {
            const char c = chunk[i];
            if (c == '\x1A') continue;
            if (c == '\r' || c == '\n') {
                if (pair_end == c) {  // CR LF or LF CR: the second half of one line end
                    pair_end = 0;
                    continue;
                }
                each_line(line);
                line.clear();
                line_bytes = 0;
                pair_end = c == '\r' ? '\n' : '\r';
                continue;
            }
            pair_end = 0;
            if (line.size() < max_bytes) line += c;
            ++line_bytes;
        }
    }
    if (line_bytes > 0) each_line(line);
    return true;
}

}  // namespace sped::table
