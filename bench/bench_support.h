#pragma once
// What the benchmarks share: clocks, the plain read of an export (the floor
// of any run), a durable write of a given number of bytes (the floor of the
// output file, which the program also forces to disk before its rename),
// child processes measured by wait4, and finding and running the program.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sped::bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

inline double mib(double bytes) { return bytes / (1024.0 * 1024.0); }

// The file read whole in 1 MiB blocks, its lines counted; seconds.
inline double plain_read(const std::string& path, long* lines = nullptr) {
    std::vector<char> buf(1 << 20);
    const auto t0 = Clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    long n_lines = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n <= 0) break;
        n_lines += std::count(buf.data(), buf.data() + n, '\n');
    }
    ::close(fd);
    if (lines) *lines = n_lines;
    return seconds_since(t0);
}

// A file of the given size written in 1 MiB blocks under a temporary name,
// forced to disk and renamed into place, as the program writes its output;
// seconds. The file is removed afterwards.
inline double durable_write(const fs::path& dir, std::uint64_t bytes) {
    std::vector<char> buf(1 << 20, 'x');
    const std::string tmp = (dir / "floor.tmp").string();
    const std::string fin = (dir / "floor.out").string();
    const auto t0 = Clock::now();
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + tmp);
    for (std::uint64_t left = bytes; left > 0;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, buf.size()));
        if (::write(fd, buf.data(), n) != static_cast<ssize_t>(n)) throw std::runtime_error("write failed");
        left -= n;
    }
    ::fsync(fd);
    ::close(fd);
    ::rename(tmp.c_str(), fin.c_str());
    const double s = seconds_since(t0);
    fs::remove(fin);
    return s;
}

// CPU seconds of this process so far; unlike wall time, hardly moved by
// other work on a busy machine.
inline double cpu_seconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct ChildResult {
    double wall = 0;
    double cpu = 0;
    double peak_bytes = 0;
    int status = 0;
};

// Runs body in a child process in folder dir and measures it (wait4).
inline ChildResult measure_child(const fs::path& dir, const std::function<void()>& body) {
    std::fflush(stdout);
    const auto t0 = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        body();
        ::_exit(0);
    }
    ChildResult r;
    struct rusage usage {};
    if (::wait4(pid, &r.status, 0, &usage) < 0) throw std::runtime_error("wait4 failed");
    r.wall = seconds_since(t0);
    r.peak_bytes = static_cast<double>(usage.ru_maxrss) * 1024.0;  // kilobytes on Linux
    auto secs = [](const timeval& tv) {
        return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
    };
    r.cpu = secs(usage.ru_utime) + secs(usage.ru_stime);
    return r;
}

// The spedconv of the same build: ../src/spedconv beside the benchmark, or
// spedconv in its folder; empty when there is none.
inline std::string find_program(const char* argv0) {
    std::error_code ec;
    const fs::path self = fs::canonical(fs::path(argv0), ec);
    const fs::path here = ec ? fs::path(argv0).parent_path() : self.parent_path();
    for (const fs::path& p : {here / ".." / "src" / "spedconv", here / "spedconv"})
        if (fs::is_regular_file(p, ec)) return fs::canonical(p).string();
    return {};
}

// Removes the work files a run left in dir (after a runtime failure).
inline void remove_work_files(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string ext = e.path().extension().string();
        if (ext == ".dad" || ext == ".dat" || ext == ".dbf" || ext == ".ntx") fs::remove(e.path());
    }
}

// Runs the copy "./spedconv" of the program in dir with the argument, its
// standard output and error going to program.out; measured as a child.
inline ChildResult run_program(const fs::path& dir, const std::string& argument) {
    return measure_child(dir, [&] {
        const int out = ::open("program.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        ::execl("./spedconv", "spedconv", argument.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    });
}

}  // namespace sped::bench
