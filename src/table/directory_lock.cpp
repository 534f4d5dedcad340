#include "common/failure.h"
#include "table/workspace.h"

#ifdef _WIN32
#include <windows.h>

#include <string>

#include "common/sha256.h"
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace sped::table {

namespace {
const char* const kInUse = "The working directory is in use by another run";
}

#ifdef _WIN32

namespace {

// The working directory's full path in one spelling: the final path of the
// folder itself (links and short names resolved), upper-cased, since Windows
// names differ in case only.
std::string folder_identity() {
    std::string path;
    HANDLE dir = CreateFileA(".", 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (dir != INVALID_HANDLE_VALUE) {
        path.resize(MAX_PATH);
        DWORD n = GetFinalPathNameByHandleA(dir, path.data(), static_cast<DWORD>(path.size()), 0);
        if (n >= path.size()) {
            path.resize(n + 1);
            n = GetFinalPathNameByHandleA(dir, path.data(), static_cast<DWORD>(path.size()), 0);
        }
        path.resize(n < path.size() ? n : 0);
        CloseHandle(dir);
    }
    if (path.empty()) {
        path.resize(GetFullPathNameA(".", 0, nullptr, nullptr) + 1);
        path.resize(GetFullPathNameA(".", static_cast<DWORD>(path.size()), path.data(), nullptr));
    }
    if (path.empty()) throw RuntimeFailure("Cannot find the full path of the working directory");
    CharUpperBuffA(path.data(), static_cast<DWORD>(path.size()));
    return path;
}

}  // namespace

// One mutex per folder; a mutex name cannot hold backslashes, so it carries
// the digest of the path. It exists while some run holds a handle to it.
DirectoryLock::DirectoryLock() {
    const std::string name = "Global\\spedconv-" + sha256_hex(folder_identity());
    HANDLE h = CreateMutexA(nullptr, FALSE, name.c_str());
    const DWORD err = GetLastError();
    if (h == nullptr) {
        // Another user's run holds it and this one may not open it.
        if (err == ERROR_ACCESS_DENIED) throw RuntimeFailure(kInUse);
        throw RuntimeFailure("Cannot lock the working directory: system error " + std::to_string(err));
    }
    if (err == ERROR_ALREADY_EXISTS) {
        CloseHandle(h);
        throw RuntimeFailure(kInUse);
    }
    handle_ = reinterpret_cast<std::intptr_t>(h);
}

DirectoryLock::~DirectoryLock() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

#else

// flock on the directory itself: every path that leads to it shares its
// lock, and no file is created beside the host's.
DirectoryLock::DirectoryLock() {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw RuntimeFailure(std::string("Cannot open the working directory: ") + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) throw RuntimeFailure(kInUse);
        throw RuntimeFailure(std::string("Cannot lock the working directory: ") + std::strerror(err));
    }
    handle_ = fd;
}

DirectoryLock::~DirectoryLock() { ::close(static_cast<int>(handle_)); }

#endif

}  // namespace sped::table
