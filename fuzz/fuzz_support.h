#pragma once
// What the fuzz targets share: a working folder of their own for the whole
// fuzzing process (runs work in the current directory), emptied between
// inputs, and the end of a target on a broken expectation.
#include <filesystem>
#include <string>
#include <string_view>

namespace sped::fuzz {

// A fresh folder for this process under the system's temporary folder
// (TMPDIR), with the subfolders "work" (the working folder of the runs) and
// "bin" (the program folder, where ErrorLog.htm goes). Made once; later
// calls return it.
const std::filesystem::path& process_folder();

// Makes "work" the current directory, emptied of every entry, for the
// lifetime of one input; the fuzzer's own directory is current again after
// it, so its relative paths (corpus, artifacts) keep their meaning.
class InWorkingFolder {
public:
    InWorkingFolder();
    ~InWorkingFolder();
    InWorkingFolder(const InWorkingFolder&) = delete;
    InWorkingFolder& operator=(const InWorkingFolder&) = delete;

private:
    std::filesystem::path previous_;
};

// Writes bytes to a file, exactly; aborts when it cannot.
void write_file(const std::filesystem::path& p, std::string_view bytes);

// Prints what was expected and aborts, so the fuzzer keeps the input.
[[noreturn]] void broken(std::string_view what);

}  // namespace sped::fuzz
