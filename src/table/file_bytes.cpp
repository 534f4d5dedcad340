#include "table/file_bytes.h"

#include <algorithm>

#include "common/failure.h"
#include "table/file_io.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sped::table {

namespace {

[[noreturn]] void cannot_read(const std::string& path) {
    throw RuntimeFailure("Cannot read the file " + path);
}

}  // namespace

#ifdef _WIN32

std::shared_ptr<const FileBytes> FileBytes::open(const std::string& path, std::size_t) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_SHARING_VIOLATION) return nullptr;
        throw RuntimeFailure("Cannot open the file " + path);
    }
    std::shared_ptr<FileBytes> f(new FileBytes());
    // Read whole: a file that others may write to is not mapped.
    char buf[1 << 16];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) {
            CloseHandle(h);
            cannot_read(path);
        }
        if (got == 0) break;
        f->copy_.append(buf, got);
    }
    CloseHandle(h);
    f->data_ = f->copy_.data();
    f->size_ = f->copy_.size();
    return f;
}

FileBytes::~FileBytes() = default;

void FileBytes::release_between(std::size_t, std::size_t) const {}

#else

namespace {

// The descriptor, closed however open() ends; a mapping outlives it.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

constexpr std::size_t kPage = 4096;

std::size_t round_up(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

}  // namespace

std::shared_ptr<const FileBytes> FileBytes::open(const std::string& path, std::size_t on_demand_from) {
    Descriptor d;
    d.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (d.fd < 0) throw RuntimeFailure("Cannot open the file " + path);
    // A program that holds the file without sharing holds an exclusive lock
    // on it. The shared lock is only the test: it goes at once.
    if (::flock(d.fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) return nullptr;
    ::flock(d.fd, LOCK_UN);

    std::shared_ptr<FileBytes> f(new FileBytes());
    struct stat st {};
    if (::fstat(d.fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        // The file's own pages from the system's file cache, every one
        // mapped at once: no fresh memory to clear and no fault a page, both
        // of which cost far more than the mapping on a virtual machine. A
        // file read in stretches through read() maps only what is viewed.
        const auto n = static_cast<std::size_t>(st.st_size);
        const int populate = n < on_demand_from ? MAP_POPULATE : 0;
        void* p = ::mmap(nullptr, n, PROT_READ, MAP_PRIVATE | populate, d.fd, 0);
        if (p != MAP_FAILED) {
            f->data_ = static_cast<const char*>(p);
            f->size_ = n;
            f->mapped_ = n;
            f->fd_ = d.fd;
            d.fd = -1;  // kept for read(), closed with the mapping
            return f;
        }
    }
    // Not a plain file, or no room: read to its end.
    char buf[1 << 16];
    for (;;) {
        const ssize_t got = ::read(d.fd, buf, sizeof buf);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            cannot_read(path);
        }
        f->copy_.append(buf, static_cast<std::size_t>(got));
    }
    f->data_ = f->copy_.data();
    f->size_ = f->copy_.size();
    return f;
}

FileBytes::~FileBytes() {
    if (mapped_ > 0) ::munmap(const_cast<char*>(data_), mapped_);
    if (fd_ >= 0) ::close(fd_);
}

void FileBytes::release_between(std::size_t from, std::size_t to) const {
    if (mapped_ == 0) return;
    // The whole pages of the stretch, up to the last page once the reader
    // has passed every byte. They leave the process's memory; a later read
    // maps them again from the file cache, with the same bytes.
    const std::size_t begin = std::min(from, size_) / kPage * kPage;
    const std::size_t end = to >= size_ ? round_up(size_, kPage) : to / kPage * kPage;
    if (end > begin) (void)::madvise(const_cast<char*>(data_) + begin, end - begin, MADV_DONTNEED);
}

#endif

bool FileBytes::read(std::size_t offset, std::size_t n, char* out) const {
    if (offset > size_ || n > size_ - offset) return false;
#ifndef _WIN32
    if (fd_ >= 0) return read_at(fd_, offset, out, n);
#endif
    std::copy_n(data_ + offset, n, out);
    return true;
}

}  // namespace sped::table
