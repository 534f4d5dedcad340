#include "table/file_bytes.h"

#include <algorithm>
#include <latch>
#include <thread>
#include <utility>
#include <vector>

#include "common/failure.h"
#include "common/ordered_work.h"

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

std::shared_ptr<const FileBytes> FileBytes::open(const std::string& path) {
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

// The descriptor, closed however open() ends unless the bytes keep it.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int keep() { return std::exchange(fd, -1); }
};

constexpr std::size_t kPage = 4096;
constexpr std::size_t kHuge = std::size_t{1} << 21;
// A file of this many bytes a thread is read by several threads at once.
constexpr std::size_t kBytesPerReader = std::size_t{8} << 20;

std::size_t round_up(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// Maps bytes [from, to) of the file read-only in place of what stands at
// `data + from`; false when the system refuses.
bool map_file_at(int fd, char* data, std::size_t from, std::size_t to) {
    return ::mmap(data + from, to - from, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, static_cast<off_t>(from)) !=
           MAP_FAILED;
}

// Reads bytes [from, to) of the file into `into + from`; false on a read error.
bool read_part(int fd, char* into, std::size_t from, std::size_t to) {
    while (from < to) {
        const ssize_t got = ::pread(fd, into + from, std::min<std::size_t>(to - from, std::size_t{1} << 24),
                                    static_cast<off_t>(from));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        from += static_cast<std::size_t>(got);
    }
    return true;
}

// Reads the first `n` bytes of the file into `into`, in parts of whole huge
// pages on threads of their own when the file is large: the system copies
// from its file cache far faster than a first touch of each mapped page.
bool read_whole(int fd, char* into, std::size_t n) {
    const unsigned threads =
        std::min<std::size_t>(OrderedWork::threads_for(kMostHelpers) + 1, n / kBytesPerReader);
    if (threads <= 1) return read_part(fd, into, 0, n);
    const std::size_t part = round_up(round_up(n, threads) / threads, kHuge);
    std::vector<char> ok(threads, 0);
    std::vector<std::thread> readers;
    // No reader starts before every thread is made: making a thread changes
    // the process's mappings, which waits for every page fault in hand, and
    // a fault on fresh memory can take milliseconds here.
    std::latch gate(1);
    for (unsigned i = 1; i < threads; ++i) {
        const std::size_t from = std::min(n, i * part);
        const std::size_t to = std::min(n, from + part);
        readers.emplace_back([=, &ok, &gate] {
            gate.wait();
            ok[i] = read_part(fd, into, from, to);
        });
    }
    gate.count_down();
    ok[0] = read_part(fd, into, 0, std::min(n, part));
    for (std::thread& t : readers) t.join();
    return std::all_of(ok.begin(), ok.end(), [](char c) { return c != 0; });
}

}  // namespace

std::shared_ptr<const FileBytes> FileBytes::open(const std::string& path) {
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
        // Room of whole huge pages, aligned on one. The file's whole huge
        // pages are copied into huge pages, and given back as such. The
        // rest, short of a huge page, is mapped: a copy would take a whole
        // huge page of memory, or small pages that cost as much to fill as
        // mapped ones to touch.
        const auto n = static_cast<std::size_t>(st.st_size);
        const std::size_t room = round_up(n, kHuge) + kHuge;
        void* p = ::mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) {
            char* const base = static_cast<char*>(p);
            char* const data =
                reinterpret_cast<char*>(round_up(reinterpret_cast<std::uintptr_t>(base), kHuge));
            const std::size_t copied = n / kHuge * kHuge;
            if (copied > 0) ::madvise(data, copied, MADV_HUGEPAGE);
            if (!read_whole(d.fd, data, copied) || (copied < n && !map_file_at(d.fd, data, copied, n))) {
                ::munmap(p, room);
                cannot_read(path);
            }
            f->copied_ = copied;
            f->data_ = data;
            f->size_ = n;
            f->room_ = base;
            f->room_size_ = room;
            f->fd_ = d.keep();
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
    if (room_ != nullptr) ::munmap(room_, room_size_);
    if (fd_ >= 0) ::close(fd_);
}

void FileBytes::release_between(std::size_t from, std::size_t to) const {
    if (room_ == nullptr) return;
    // Whole huge pages of the copy, whole small pages of the mapped rest;
    // up to the last page once the reader has passed every byte.
    auto page_start = [&](std::size_t at) {
        const std::size_t page = at < copied_ ? kHuge : kPage;
        return at / page * page;
    };
    const std::size_t begin = page_start(std::min(from, size_));
    const std::size_t end = to >= size_ ? round_up(size_, kPage) : page_start(to);
    // The pages in the stretch give way to the file's own pages at the same
    // place, yet to be read: their memory goes, and a later read finds the
    // same bytes in the file cache.
    if (end > begin) (void)map_file_at(fd_, const_cast<char*>(data_), begin, end);
}

#endif

}  // namespace sped::table
