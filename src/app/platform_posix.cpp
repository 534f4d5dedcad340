#ifndef _WIN32
// The platform of a POSIX build: the program's own argv, /proc/self/exe and
// the locale variables of the environment.
#include "app/platform.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/codepage.h"
#include "run/command_line.h"

namespace sped::platform {

std::string first_argument(int argc, char** argv) {
    std::vector<std::string> args;
    args.reserve(argc > 0 ? static_cast<std::size_t>(argc) : 0);
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    return sped::first_argument(args);
}

std::string program_dir(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) exe = fs::absolute(fs::path(argv0 ? argv0 : ""), ec);
    fs::path dir = exe.parent_path();
    return dir.empty() ? std::string(".") : dir.string();
}

std::string language_tag() {
    return sped::language_tag([](const char* name) -> const char* { return std::getenv(name); });
}

}  // namespace sped::platform
#endif
