#pragma once
// The bytes of a whole file, read once: on Linux a plain file is mapped
// read-only from the system's file cache (every page at once, or page by
// page as it is first read for a large file that its readers copy out in
// stretches); other files, and every file on Windows, are read whole. The
// bytes never move while the object lives, so tables can keep views into them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sped::table {

class FileBytes {
public:
    // Opens the file shared and read-only. Null, reading nothing, when
    // another program holds the file without sharing it; RuntimeFailure when
    // it does not exist or cannot be read.
    // A plain file of `on_demand_from` bytes or more is mapped page by page
    // as it is read, not all at once: for readers that mostly copy it out
    // with read().
    static std::shared_ptr<const FileBytes> open(const std::string& path,
                                                 std::size_t on_demand_from = static_cast<std::size_t>(-1));

    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    std::string_view bytes() const { return {data_, size_}; }
    // Whether the bytes are a mapping of the file (else a copy read whole,
    // which read() only copies again).
    bool mapped() const { return mapped_ > 0; }
    // Whether `part` lies wholly in the bytes (a view of them, not a copy).
    bool contains(std::string_view part) const {
        const auto from = reinterpret_cast<std::uintptr_t>(data_);
        const auto at = reinterpret_cast<std::uintptr_t>(part.data());
        return part.size() <= size_ && at >= from && at - from <= size_ - part.size();
    }

    // Copies the n bytes from `offset` into `out`, read from the file
    // itself for a mapped file: on a virtual machine the first touch of
    // each mapped page costs a trap, which a copy made by the system does
    // not. False when they cannot all be read (the file has changed size,
    // say); the caller then reads bytes() instead.
    bool read(std::size_t offset, std::size_t n, char* out) const;

    // The reader is done, for now, with the bytes before `offset`: the
    // whole pages before it may leave the process's memory. A later read of
    // them brings them back from the file cache unchanged.
    void release_before(std::size_t offset) const { release_between(0, offset); }

    // The same for the pages from the one holding `from` up to those
    // wholly before `to`: a reader that let go of the bytes before `from`
    // already names only what it has passed since.
    void release_between(std::size_t from, std::size_t to) const;

private:
    FileBytes() = default;
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;     // the length of a plain file's mapping, else 0
    int fd_ = -1;                // a mapped file's descriptor, for read()
    std::string copy_;           // the bytes of another file
};

// A reader moving forward through a file lets the pages well behind it go,
// so a walk through a large file keeps only a few megabytes of it in
// memory: at steps of `step` bytes (1 MiB by default), everything more than
// `lag` bytes behind. A reader that comes back over the same stretch (a
// second pass over a month) keeps a lag as long as the stretch, so it does
// not read it anew. Each step costs the other threads' processors a flush
// of their address caches, so a walk on many threads takes longer steps.
class ForwardRelease {
public:
    explicit ForwardRelease(std::uint64_t lag = kStep, std::uint64_t step = kStep) : lag_(lag), step_(step) {}
    void reached(const FileBytes& file, std::uint64_t offset) {
        if (offset < next_) return;
        if (offset >= lag_) {
            const std::uint64_t to = offset - lag_;
            file.release_between(static_cast<std::size_t>(released_), static_cast<std::size_t>(to));
            released_ = to;
        }
        next_ = offset + step_;
    }

private:
    static constexpr std::uint64_t kStep = std::uint64_t{1} << 20;
    std::uint64_t lag_;
    std::uint64_t step_;
    std::uint64_t next_ = 0;
    std::uint64_t released_ = 0;  // the bytes before it have been let go
};

}  // namespace sped::table
