#pragma once
// Helpers shared by the tests: a fresh working directory per test (the work
// files of a run live in the working directory) and whole-file reads/writes.
#include <filesystem>
#include <string>
#include <string_view>

namespace sped::test {

// Creates a fresh directory under the system's temporary folder and makes
// it the working directory; restores the old one and removes it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// Writes bytes to a file, exactly.
void write_file(const std::filesystem::path& p, std::string_view bytes);
// Reads a whole file as bytes; throws when it cannot be read.
std::string read_file(const std::filesystem::path& p);
bool exists(const std::filesystem::path& p);

// Runs a shell command line and returns its exit status (-1 when it could not run).
int run_command(const std::string& command_line);
// Quotes a text for the shell.
std::string shell_quote(std::string_view s);

}  // namespace sped::test
