#pragma once
// What the benchmarks share: wall and CPU clocks, a body measured in a child
// process (wall time, CPU time and peak memory through wait4), the I/O floor
// of a run (a plain read of a file, a plain write of a file of a given
// size, or a durable one as the program writes its output), the program of
// the build, a run of it, and the clean-up of a work folder. POSIX only,
// like the benchmarks.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sped::bench {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

inline double mib(double bytes) { return bytes / (1024.0 * 1024.0); }

// CPU seconds of this process so far; unlike wall time, hardly moved by
// other work on a busy machine.
inline double cpu_seconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The file read whole in 1 MiB blocks, its lines counted; the seconds taken.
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

// A file of `bytes` bytes written in 1 MiB blocks and closed; the seconds taken.
inline double plain_write(const std::string& path, double bytes) {
    std::vector<char> buf(1 << 20, 'x');
    const auto t0 = Clock::now();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + path);
    for (double left = bytes; left > 0;) {
        const std::size_t n = static_cast<std::size_t>(std::min<double>(left, buf.size()));
        if (::write(fd, buf.data(), n) != static_cast<ssize_t>(n)) break;
        left -= static_cast<double>(n);
    }
    ::close(fd);
    const double s = seconds_since(t0);
    ::unlink(path.c_str());
    return s;
}

// A file of `bytes` bytes written in 1 MiB blocks under a temporary name in
// dir, forced to disk and renamed into place, as the program writes its
// output file; the seconds taken. The file is removed afterwards.
inline double durable_write(const std::filesystem::path& dir, double bytes) {
    std::vector<char> buf(1 << 20, 'x');
    const std::string tmp = (dir / "floor.tmp").string();
    const std::string fin = (dir / "floor.out").string();
    const auto t0 = Clock::now();
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + tmp);
    for (double left = bytes; left > 0;) {
        const std::size_t n = static_cast<std::size_t>(std::min<double>(left, buf.size()));
        if (::write(fd, buf.data(), n) != static_cast<ssize_t>(n)) break;
        left -= static_cast<double>(n);
    }
    ::fsync(fd);
    ::close(fd);
    ::rename(tmp.c_str(), fin.c_str());
    const double s = seconds_since(t0);
    ::unlink(fin.c_str());
    return s;
}

struct ChildResult {
    double wall = 0;
    double cpu = 0;
    double peak_bytes = 0;
    long page_faults = 0;  // minor faults: each first touch of a fresh page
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
    r.page_faults = usage.ru_minflt;
    auto secs = [](const timeval& tv) {
        return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
    };
    r.cpu = secs(usage.ru_utime) + secs(usage.ru_stime);
    return r;
}

// The spedconv of the same build: ../src/spedconv beside the benchmark
// binary, or spedconv in its folder; empty when there is none.
inline std::string find_program(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path self = fs::canonical(fs::path(argv0), ec);
    const fs::path here = ec ? fs::path(argv0).parent_path() : self.parent_path();
    for (const fs::path& p : {here / ".." / "src" / "spedconv", here / "spedconv"})
        if (fs::is_regular_file(p, ec)) return fs::canonical(p).string();
    return {};
}

// Runs the copy "./spedconv" of the program in dir with one argument, its
// standard output and error going to program.out; measured as a child.
inline ChildResult run_program(const std::string& dir, const std::string& argument) {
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

// The first n lines of a file, each indented.
inline std::string first_lines(const std::filesystem::path& p, int n) {
    std::ifstream in(p, std::ios::binary);
    std::string out, line;
    while (n-- > 0 && std::getline(in, line)) out += "    " + line + "\n";
    return out;
}

// The benchmark's work folder, absolute: dir (created when missing), or a
// fresh folder /tmp/<name>.XXXXXX when dir is empty.
inline std::filesystem::path work_folder(const std::string& dir, const std::string& name) {
    if (!dir.empty()) {
        std::filesystem::create_directories(dir);
        return std::filesystem::absolute(dir);
    }
    std::string templ = "/tmp/" + name + ".XXXXXX";
    if (!::mkdtemp(templ.data())) throw std::runtime_error("cannot create a work folder");
    return std::filesystem::absolute(templ);
}

// Removes the work files of a run (tables and indexes) from a folder.
inline void remove_work_files(const std::filesystem::path& dir) {
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string ext = e.path().extension().string();
        if (ext == ".dad" || ext == ".dat" || ext == ".dbf" || ext == ".ntx")
            std::filesystem::remove(e.path());
    }
}

}  // namespace sped::bench
