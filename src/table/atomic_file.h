#pragma once
// A file that stands under its final name whole or not at all.
//
// The bytes go to a new temporary file in the target's folder, created
// exclusively under a unique name (so no file of the host is ever opened or
// replaced on the way), and commit() renames it over the final name in one
// step. Every failure is a RuntimeFailure whose description names the final
// file and the system's reason; the temporary file is then removed and the
// final name keeps whatever it held before.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "common/buffer_sizes.h"

namespace sped::table {

enum class Durability {
    Plain,    // work files: whole or absent, but not forced to disk
    Durable,  // files the host reads: flushed to disk before the rename
};

class AtomicFile {
public:
    AtomicFile(std::string final_name, Durability durability);
    ~AtomicFile();  // without commit(): the temporary file is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Buffered; large pieces are written at once. Inline for the many short
    // pieces of a file written line by line.
    void write(std::string_view bytes) {
        if (bytes.size() < kBuffer - used_) {
            if (!bytes.empty()) std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
            used_ += bytes.size();
            return;
        }
        write_through(bytes);
    }
    // Writes what is buffered, closes the file and renames it into place.
    void commit();

    const std::string& final_name() const { return final_; }
    const std::string& temp_name() const { return temp_; }

private:
    static constexpr std::size_t kBuffer = sizes::kFileBufferBytes;  // bytes written to the file at once
    void write_through(std::string_view bytes);  // the bytes fill the buffer or more
    void write_out(std::string_view bytes);
    [[noreturn]] void fail(const char* what, unsigned long code);
    void abandon() noexcept;

    std::string final_;
    std::string temp_;
    bool durable_;
    std::intptr_t handle_ = -1;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;  // bytes in the buffer
    static constexpr std::uint64_t kWriteBehind = std::uint64_t{4} << 20;
    std::uint64_t written_ = 0;   // bytes written to the file
    std::uint64_t flushing_ = 0;  // those before it are on their way to the disk
};

// Removes the file of that name if there is one; false when something stays
// under the name (a directory, a file held open or read-only).
bool remove_if_present(const std::string& path) noexcept;

// Renames the file of that name to a new unique temporary name in its
// folder, so its name is free at once while its bytes, which take a large
// file long to delete, are deleted later. Returns the new name, or "" when
// nothing was moved (no such file, no right to rename it, no unique name
// taken without replacing a file). On Windows nothing is moved: a read-only
// file can be renamed there but not deleted, and would be left behind.
std::string move_aside(const std::string& path) noexcept;

// The prefix of every temporary file name, so a person can tell them apart.
inline constexpr std::string_view kTempPrefix = "~spedconv-";

}  // namespace sped::table
