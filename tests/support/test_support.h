#pragma once
// Helpers shared by the tests: a fresh working directory per test (the work
// files of a run live in the working directory) and whole-file reads/writes.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

// What a run of the built program gave.
struct ProgramResult {
    int exit_code = -1;
    std::string output;  // its stdout
};

// Runs a built program (by default the one of this build, SPED_PROGRAM)
// with one argument in the current directory; stdin is empty.
ProgramResult run_spedconv(std::string_view argument, const std::string& program = "");

// An export that breaks no rule: one company, signatory and accountant, a
// book of type G for 2019, a chart of six accounts, two histories, balanced
// entry lines (one two-sided, one day of one-sided lines), H and I codes.
const std::string& valid_export();

// The names of the entries of a directory, sorted.
std::vector<std::string> list_dir(const std::filesystem::path& dir);

// The lines of a line table's work file: each record's fields joined,
// trailing blanks dropped.
std::vector<std::string> work_file_lines(const std::string& name);

}  // namespace sped::test
