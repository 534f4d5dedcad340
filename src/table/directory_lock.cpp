#include "common/failure.h"
#include "table/workspace.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sped::table {

namespace {
const char* const kInUse = "The working directory is in use by another run";
}

#ifdef _WIN32

// A handle without sharing: a second CreateFile fails with a sharing
// violation; the file goes with the last handle, at whatever end.
DirectoryLock::DirectoryLock() {
    HANDLE h = CreateFileA(kFile, GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_SHARING_VIOLATION) throw RuntimeFailure(kInUse);
        throw RuntimeFailure(std::string("Cannot create the file ") + kFile);
    }
    handle_ = reinterpret_cast<std::intptr_t>(h);
}

DirectoryLock::~DirectoryLock() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

#else

// flock on the file. A run that took the lock checks that the name still
// leads to the file it locked: a run ending at that moment may have just
// deleted it, and a lock on a deleted file keeps nobody out.
DirectoryLock::DirectoryLock() {
    for (;;) {
        int fd = ::open(kFile, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) throw RuntimeFailure(std::string("Cannot create the file ") + kFile);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK) throw RuntimeFailure(kInUse);
            throw RuntimeFailure(std::string("Cannot lock the file ") + kFile);
        }
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && ::stat(kFile, &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            handle_ = fd;
            return;
        }
        ::close(fd);
    }
}

DirectoryLock::~DirectoryLock() {
    ::unlink(kFile);  // still locked: no other run holds this file
    ::close(static_cast<int>(handle_));
}

#endif

}  // namespace sped::table
