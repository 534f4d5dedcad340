#ifndef _WIN32
// The platform of a POSIX build: the program's own argv, /proc/self/exe and
// the locale variables of the environment.
#include "app/platform.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

void tune_allocator() {
#if defined(__GLIBC__)
    // Large blocks from the heap, and freed memory kept there: a run makes
    // and drops tables and buffers again and again, and memory handed back
    // to the system costs a page fault per page when it is taken again, and
    // each map or unmap waits for the faults that other threads have in hand.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // The helpers share one heap beside the main thread's: memory that a
    // helper frees is then taken again by the next helper's job instead of
    // lying idle in a heap of a thread that no longer needs it.
    mallopt(M_ARENA_MAX, 2);
#endif
}

}  // namespace sped::platform
#endif
