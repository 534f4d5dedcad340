#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace sped::fuzz {

namespace fs = std::filesystem;

const fs::path& process_folder() {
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
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(".", ec)) {
        fs::remove_all(entry.path(), ec);
        if (ec) broken("cannot empty the working folder: " + entry.path().string());
    }
    if (ec) broken("cannot list the working folder");
}

InWorkingFolder::~InWorkingFolder() {
    std::error_code ec;
    fs::current_path(previous_, ec);
}

void write_file(const fs::path& p, std::string_view bytes) {
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (f == nullptr) broken("cannot create " + p.string());
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) broken("cannot write " + p.string());
    if (std::fclose(f) != 0) broken("cannot close " + p.string());
}

void broken(std::string_view what) {
    std::fprintf(stderr, "fuzz expectation broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace sped::fuzz
