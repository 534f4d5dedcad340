#pragma once
// File operations of run control: existence and deletion of a named file,
// and an output file that appears under its final name only when complete.
#include <cstdio>
#include <string>
#include <string_view>

namespace sped {

// True when a file of that name exists; a directory does not count.
bool file_exists(const std::string& name);

// Removes the file of that name; no such file, a directory or no right to
// delete it: nothing happens.
void delete_file(const std::string& name);

// True when the last part of the path (after its last "\" or "/") holds a ".".
bool has_extension(std::string_view path);

// Writes a file in large buffered pieces to a temporary name in the target's
// folder and renames it into place on commit(). A name that cannot be
// created, a failed write or a failed rename leaves no file under the final
// name and removes the temporary one; nothing is reported.
class AtomicFile {
public:
    explicit AtomicFile(std::string final_name);
    ~AtomicFile();  // without commit(): the temporary file is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(std::string_view bytes);
    // Writes what is buffered, closes the file and renames it into place.
    // True when the file now stands under its final name.
    bool commit();

private:
    void flush_buffer();
    void abandon();

    std::string final_;
    std::string temp_;
    std::FILE* file_ = nullptr;
    std::string buffer_;
};

}  // namespace sped
