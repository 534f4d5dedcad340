#include "run/files.h"

#include "common/helper_crew.h"
#include "table/atomic_file.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sped {

#ifdef _WIN32

// Names are the machine's ANSI code page, as every path the program opens.
bool file_exists(const std::string& name) {
    if (name.empty()) return false;
    const DWORD a = GetFileAttributesA(name.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// A missing file, or a folder of the name, is left as it is by the call itself.
void delete_file(const std::string& name) {
    if (!name.empty()) DeleteFileA(name.c_str());
}

namespace {
bool identity(const std::string& name, BY_HANDLE_FILE_INFORMATION& info) {
    HANDLE h = CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    return ok;
}
}  // namespace

bool same_file(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    BY_HANDLE_FILE_INFORMATION x{}, y{};
    return identity(a, x) && identity(b, y) && x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

#else

bool file_exists(const std::string& name) {
    struct stat s {};
    return !name.empty() && ::stat(name.c_str(), &s) == 0 && !S_ISDIR(s.st_mode);
}

// A missing file, or a folder of the name, is left as it is by the call itself.
void delete_file(const std::string& name) {
    if (!name.empty()) ::unlink(name.c_str());
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat x {}, y {};
    return !a.empty() && !b.empty() && ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 &&
           x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

#endif

void delete_file_behind(const std::string& name, HelperCrew& crew) {
    if (!file_exists(name)) return;
    const std::string aside = table::move_aside(name);
    if (aside.empty()) {
        delete_file(name);
        return;
    }
    if (!crew.start([aside] { table::remove_if_present(aside); })) table::remove_if_present(aside);
}

}  // namespace sped
