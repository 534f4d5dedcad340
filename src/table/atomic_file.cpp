#include "table/atomic_file.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "common/buffer_sizes.h"
#include "common/failure.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace sped::table {

namespace {

constexpr int kAttempts = 100;           // unique names tried before giving up

#ifdef _WIN32
using Native = HANDLE;
const Native kNone = INVALID_HANDLE_VALUE;
Native native(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }
std::intptr_t stored(Native h) { return reinterpret_cast<std::intptr_t>(h); }
unsigned long last_error() { return GetLastError(); }

std::string reason(unsigned long code) {
    char* text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string out = n && text ? std::string(text, n) : "system error " + std::to_string(code);
    if (text) LocalFree(text);
    while (!out.empty() && (out.back() == '\r' || out.back() == '\n' || out.back() == ' ' ||
                            out.back() == '.'))
        out.pop_back();
    return out;
}

bool name_taken(unsigned long code) { return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS; }
unsigned long process_id() { return GetCurrentProcessId(); }
#else
using Native = int;
const Native kNone = -1;
Native native(std::intptr_t h) { return static_cast<int>(h); }
std::intptr_t stored(Native h) { return h; }
unsigned long last_error() { return static_cast<unsigned long>(errno); }
std::string reason(unsigned long code) { return std::strerror(static_cast<int>(code)); }
bool name_taken(unsigned long code) { return code == EEXIST; }
unsigned long process_id() { return static_cast<unsigned long>(::getpid()); }
#endif

// The folder part of a path, its last separator included ("" for a bare name).
std::string folder_of(const std::string& path) {
#ifdef _WIN32
    const std::size_t cut = path.find_last_of("\\/:");
#else
    const std::size_t cut = path.rfind('/');
#endif
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Random bits drawn once per process: a random source is slow to open, and
// the clock, the process id and the attempt already vary from name to name.
std::uint64_t process_bits() {
    static const std::uint64_t bits = [] {
        try {
            std::random_device rd;
            return static_cast<std::uint64_t>(rd()) << 32 ^ rd();
        } catch (...) {
            // The clock and the process id still make the names unlikely to exist.
            return std::uint64_t{0};
        }
    }();
    return bits;
}

// A name no run is likely to have used: random bits, the clock, the process.
std::string unique_leaf(int attempt) {
    std::uint64_t x = static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    x ^= static_cast<std::uint64_t>(process_id()) << 40 ^ static_cast<std::uint64_t>(attempt) << 32;
    x ^= process_bits();
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string leaf(kTempPrefix);
    for (int i = 60; i >= 0; i -= 4) leaf += kDigits[(x >> i) & 0xF];
    leaf += ".tmp";
    return leaf;
}

Native create_exclusive(const std::string& path) {
#ifdef _WIN32
    return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
#else
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
}

}  // namespace

AtomicFile::AtomicFile(std::string final_name, Durability durability)
    : final_(std::move(final_name)), durable_(durability == Durability::Durable) {
    if (final_.empty()) throw RuntimeFailure("Cannot create the file \"\": the name is empty");
    const std::string folder = folder_of(final_);
    for (int attempt = 0;; ++attempt) {
        temp_ = folder + unique_leaf(attempt);
        const Native h = create_exclusive(temp_);
        if (h != kNone) {
            handle_ = stored(h);
            break;
        }
        const unsigned long code = last_error();
        if (!name_taken(code) || attempt + 1 >= kAttempts) {
            temp_.clear();
            fail("Cannot create the file", code);
        }
    }
    buffer_ = std::make_unique_for_overwrite<char[]>(kBuffer);
}

AtomicFile::~AtomicFile() { abandon(); }

void AtomicFile::write_through(std::string_view bytes) {
    if (used_ == 0) {
        write_out(bytes);
        return;
    }
    // The buffer filled up and written, then the rest written at once or
    // buffered.
    const std::size_t fill = kBuffer - used_;
    std::memcpy(buffer_.get() + used_, bytes.data(), fill);
    write_out(std::string_view(buffer_.get(), kBuffer));
    used_ = 0;
    bytes.remove_prefix(fill);
    if (bytes.size() >= kBuffer) {
        write_out(bytes);
        return;
    }
    if (!bytes.empty()) std::memcpy(buffer_.get(), bytes.data(), bytes.size());
    used_ = bytes.size();
}

void AtomicFile::write_out(std::string_view bytes) {
    if (handle_ == -1) throw RuntimeFailure("The file \"" + final_ + "\" is already closed");
    while (!bytes.empty()) {
#ifdef _WIN32
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD done = 0;
        if (!WriteFile(native(handle_), bytes.data(), piece, &done, nullptr) || done == 0)
            fail("Cannot write the file", last_error());
#else
        const ssize_t done = ::write(native(handle_), bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) fail("Cannot write the file", done == 0 ? ENOSPC : last_error());
        written_ += static_cast<std::uint64_t>(done);
#if defined(SYNC_FILE_RANGE_WRITE)
        // A durable file's bytes start on their way to the disk as each
        // stretch is written, so the flush at the end waits only for the
        // last of them. A hint: the flush itself still decides.
        if (durable_ && written_ - flushing_ >= kWriteBehind) {
            (void)::sync_file_range(native(handle_), static_cast<off_t>(flushing_),
                                    static_cast<off_t>(written_ - flushing_), SYNC_FILE_RANGE_WRITE);
            flushing_ = written_;
        }
#endif
#endif
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
}

void AtomicFile::commit() {
    if (used_ > 0) {
        write_out(std::string_view(buffer_.get(), used_));
        used_ = 0;
    }
    const Native h = native(handle_);
#ifdef _WIN32
    if (durable_ && !FlushFileBuffers(h)) fail("Cannot write the file", last_error());
    handle_ = -1;  // closed either way; fail() still removes the temporary file
    if (!CloseHandle(h)) fail("Cannot write the file", last_error());
    // One step, replacing any file of the final name (a directory there makes it fail).
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | (durable_ ? MOVEFILE_WRITE_THROUGH : 0);
    if (!MoveFileExA(temp_.c_str(), final_.c_str(), flags)) fail("Cannot write the file", last_error());
#else
    if (durable_ && ::fsync(h) != 0) fail("Cannot write the file", last_error());
    handle_ = -1;  // closed either way; fail() still removes the temporary file
    if (::close(h) != 0) fail("Cannot write the file", last_error());
    if (::rename(temp_.c_str(), final_.c_str()) != 0) fail("Cannot write the file", last_error());
    if (durable_) {
        // The rename itself reaches the disk with its folder.
        const std::string folder = folder_of(final_);
        const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
#endif
    temp_.clear();
}

void AtomicFile::fail(const char* what, unsigned long code) {
    abandon();
    throw RuntimeFailure(std::string(what) + " \"" + final_ + "\": " + reason(code));
}

void AtomicFile::abandon() noexcept {
    if (handle_ != -1) {
#ifdef _WIN32
        CloseHandle(native(handle_));
#else
        ::close(native(handle_));
#endif
        handle_ = -1;
    }
    if (!temp_.empty()) {
#ifdef _WIN32
        DeleteFileA(temp_.c_str());
#else
        ::unlink(temp_.c_str());
#endif
        temp_.clear();
    }
}

std::string move_aside(const std::string& path) noexcept {
#ifdef _WIN32
    (void)path;
    return {};
#else
    try {
        const std::string folder = folder_of(path);
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            std::string aside = folder + unique_leaf(attempt);
            // Never over a file that stands under the new name already.
            if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
            if (errno != EEXIST) return {};
        }
    } catch (...) {
        // No memory for the name: the caller deletes the file where it stands.
    }
    return {};
#endif
}

bool remove_if_present(const std::string& path) noexcept {
#ifdef _WIN32
    if (DeleteFileA(path.c_str())) return true;
    const DWORD code = GetLastError();
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
#else
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
#endif
}

}  // namespace sped::table
