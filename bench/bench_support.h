#pragma once
// What the benchmarks share: timing, the I/O floor, a measured child process
// (wall time, CPU time and peak memory through wait4) and the program of the
// same build.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// A plain read of the file in 1 MiB blocks, its lines counted.
inline double plain_read(const std::string& path, long& lines) {
    std::vector<char> buf(1 << 20);
    const auto t0 = Clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    lines = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n <= 0) break;
        lines += std::count(buf.data(), buf.data() + n, '\n');
    }
    ::close(fd);
    return seconds_since(t0);
}

// A plain write of a file of that many bytes in 1 MiB blocks (then removed).
inline double plain_write(const std::string& path, std::uintmax_t bytes) {
    std::vector<char> buf(1 << 20, 'x');
    const auto t0 = Clock::now();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + path);
    for (std::uintmax_t left = bytes; left > 0;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uintmax_t>(left, buf.size()));
        if (::write(fd, buf.data(), n) != static_cast<ssize_t>(n)) throw std::runtime_error("write failed");
        left -= n;
    }
    ::close(fd);
    const double t = seconds_since(t0);
    ::unlink(path.c_str());
    return t;
}

struct ChildResult {
    double wall = 0;
    double cpu = 0;
    double peak_bytes = 0;
    int status = 0;
};

// Runs body in a child process in folder dir and measures it (wait4).
inline ChildResult measure_child(const std::string& dir, const std::function<void()>& body) {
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

// The program of the same build: ../src/spedconv beside the benchmark
// binary, or spedconv in its folder; empty when there is none.
inline std::string find_program(const char* argv0) {
    std::error_code ec;
    const fs::path self = fs::canonical(fs::path(argv0), ec);
    const fs::path here = ec ? fs::path(argv0).parent_path() : self.parent_path();
    for (const fs::path& p : {here / ".." / "src" / "spedconv", here / "spedconv"})
        if (fs::is_regular_file(p, ec)) return fs::canonical(p).string();
    return {};
}

// Runs the program, copied into the work folder, there with one argument;
// its stdout and stderr go to program.out.
inline ChildResult run_program_in(const std::string& program, const fs::path& work,
                                  const std::string& argument) {
    const fs::path copy = work / "spedconv";
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    return measure_child(work.string(), [&] {
        const int out = ::open("program.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        ::execl("./spedconv", "spedconv", argument.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    });
}

// Deletes the work files a run left (after a runtime failure).
inline void remove_work_files(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string ext = e.path().extension().string();
        if (ext == ".dad" || ext == ".dat" || ext == ".dbf" || ext == ".ntx") fs::remove(e.path());
    }
}

}  // namespace sped::bench
