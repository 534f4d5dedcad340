#ifdef _WIN32
// What the program takes from Windows: its command line as the process
// received it, the folder of its executable and the user's language.
#include <windows.h>

#include <cstdlib>

#include "common/codepage.h"
#include "run/command_line.h"
#include "app/platform.h"

namespace sped::platform {

// The raw command line, split by the program's own rules (not by the C
// runtime's, which treats backslashes before quotes differently), in the
// machine's ANSI code page like every path the program opens.
std::string first_argument(int /*argc*/, char** /*argv*/) {
    const char* raw = GetCommandLineA();
    return sped::first_argument(split_command_line(raw == nullptr ? "" : raw));
}

std::string program_dir(const char* argv0) {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD len = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (len == 0) {
            path = argv0 == nullptr ? "" : argv0;
            break;
        }
        if (len < path.size()) {
            path.resize(len);
            break;
        }
        path.resize(path.size() * 2);  // cut off: try a larger buffer
    }
    const auto cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

std::string language_tag() {
    return sped::language_tag([](const char* name) -> const char* { return std::getenv(name); });
}

// The system's heap needs no setting up.
void tune_allocator() {}

}  // namespace sped::platform
#endif
