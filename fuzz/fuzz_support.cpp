/*
 * Gives each fuzzing process one temporary folder with "work" and "bin" subfolders, and lets a
 * target run each input inside the emptied "work" folder, returning to the previous directory
 * afterwards. process_folder builds the folder on first use, and InWorkingFolder relies on it and
 * is made once per input. write_file and broken abort the process on any failure, so the fuzzer
 * keeps the input that caused it.
 */
#include "fuzz_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace sped::fuzz {

namespace fs = std::filesystem;

const fs::path& process_folder() {
    // A function-local static, so it is built once, on the first call; a leftover folder with the
    // same name is cleared first with its errors ignored, but a failure to create either subfolder
    // throws.
    static const fs::path folder = [] {
        const fs::path p = fs::temp_directory_path() / ("spedconv-fuzz-" + std::to_string(::getpid()));
        std::error_code ec;
        fs::remove_all(p, ec);
        fs::create_directories(p / "work");
        fs::create_directories(p / "bin");
        return p;
    }();
    return folder;
}

InWorkingFolder::InWorkingFolder() : previous_(fs::current_path()) {
    fs::current_path(process_folder() / "work");
    // Plain directory calls: a run leaves a handful of files, and emptying
    // the folder should cost the fuzzer less than the run does.
    DIR* dir = ::opendir(".");
    if (dir == nullptr) broken("cannot list the working folder");
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        // unlink fails on a directory, so a folder falls through to remove_all.
        if (::unlink(entry->d_name) == 0) continue;
        std::error_code ec;  // a folder: the rare case
        fs::remove_all(entry->d_name, ec);
        if (ec) broken("cannot empty the working folder: " + std::string(name));
    }
    ::closedir(dir);
}

InWorkingFolder::~InWorkingFolder() {
    std::error_code ec;
    // The error_code form keeps the destructor from throwing when the old folder is gone.
    fs::current_path(previous_, ec);
}

void write_file(const fs::path& p, std::string_view bytes) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) broken("cannot create " + p.string());
    // write may store fewer bytes than asked or be interrupted, so it loops; a zero return counts
    // as a failure so the loop cannot spin forever.
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) broken("cannot write " + p.string());
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    if (::close(fd) != 0) broken("cannot close " + p.string());
}

void broken(std::string_view what) {
    // %.*s prints the view by its length, since a string_view need not end in a null byte.
    std::fprintf(stderr, "fuzz expectation broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace sped::fuzz
