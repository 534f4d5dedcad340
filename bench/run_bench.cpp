// Whole-run benchmark: for each size (100,000 and 1,000,000 journal lines by
// default) and each kind of output (ECD book G, book B, FCONT with quarterly
// assessment; FCONT with annual assessment on request), generates the export
// and its referential chart, runs the program on it and prints, side by
// side: its wall and CPU time, peak memory and page faults (each first
// touch of a fresh page, which a virtual machine can make costly), the I/O
// floor measured in the same run (a plain read of the export plus a durable
// write of a file of the output's size), their ratios, whether each target holds and how far the
// runs spread; then the growth from the first to the last size; then a
// failed run (one journal line with an unknown account, so the run ends with
// the run log after load + checks) against a plain read of the export.
//
//   run_bench [--program PATH] [--lines N,M,...] [--kinds G,B,T,A] [--seed S]
//             [--runs R] [--dir DIR] [--keep]
//
// Each figure is the best of R runs (3 by default). Not a test: run on demand.
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "bench_support.h"
#include "export_generator.h"

#ifndef SPED_ACCESS_CODE
#define SPED_ACCESS_CODE "123456"
#endif

namespace {

using namespace sped::bench;
namespace fs = std::filesystem;

constexpr double kRunTarget = 5.0;      // a whole run within 5x its I/O floor
constexpr double kChecksTarget = 10.0;  // load + checks within 10x a plain read
constexpr double kMemoryTarget = 2.0;   // peak memory within 2x export + output
constexpr double kGrowthTarget = 1.1;   // time per line at the largest size over the smallest

struct Kind {
    std::string name;        // as printed
    std::string book_type;   // "" for FCONT
    std::string assessment;
};

const std::map<std::string, Kind> kKinds{{"G", {"ECD G", "G", "A"}},
                                         {"B", {"ECD B", "B", "A"}},
                                         {"T", {"FCONT-T", "", "T"}},
                                         {"A", {"FCONT-A", "", "A"}}};

struct Outcome {
    ChildResult best;
    double worst_wall = 0;  // the slowest of the runs, for their spread
    std::uint64_t export_bytes = 0;
    std::uint64_t output_bytes = 0;
    double floor = 0;
    std::string result;
};

std::uint64_t size_of(const fs::path& p) {
    std::error_code ec;
    const auto n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

void clear_run(const fs::path& work) {
    for (const char* f : {"out.txt", "ErrorLog.htm"}) fs::remove(work / f);
    remove_work_files(work);
}

// How much slower the slowest run was than the best, in percent.
double spread(const Outcome& o) { return (o.worst_wall / o.best.wall - 1.0) * 100.0; }

// What the run left: a complete output file, a run log (written under the
// output's name) or a runtime failure.
std::string result_of(const fs::path& work, const Kind& kind) {
    if (fs::exists(work / "ErrorLog.htm")) return "runtime failure (ErrorLog.htm)";
    std::ifstream in(work / "out.txt", std::ios::binary);
    if (!in) return "no output";
    std::string line, last;
    long lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        last = line;
    }
    if (!last.empty() && last.back() == '\r') last.pop_back();
    if (lines > 0 && last.rfind("|9999|", 0) != 0) return "run log, " + std::to_string(lines) + " lines";
    const bool whole = last == "|9999|" + std::to_string(lines) + "|";
    return (whole ? "complete " : "INCOMPLETE ") + kind.name + " file, " + std::to_string(lines) +
           " lines";
}

Outcome measure(const fs::path& work, const Kind& kind, int runs, bool failed) {
    Outcome o;
    o.export_bytes = size_of(work / "export.txt");
    const std::string argument = std::string(SPED_ACCESS_CODE) + ";export.txt,out.txt";
    for (int r = 0; r < runs; ++r) {
        clear_run(work);
        const ChildResult c = run_program(work.string(), argument);
        if (r == 0 || c.wall < o.best.wall) o.best = c;
        o.worst_wall = std::max(o.worst_wall, c.wall);
    }
    o.result = result_of(work, kind);
    o.output_bytes = size_of(work / "out.txt");
    clear_run(work);
    for (int r = 0; r < 3; ++r) {
        long lines = 0;
        const double read = plain_read((work / "export.txt").string(), lines);
        const double f =
            failed ? read : read + durable_write(work, static_cast<double>(o.output_bytes));
        if (r == 0 || f < o.floor) o.floor = f;
    }
    return o;
}

void generate(const fs::path& work, const Kind& kind, long lines, std::uint64_t seed, bool broken) {
    ExportOptions options;
    options.journal_lines = lines;
    options.seed = seed;
    options.book_type = kind.book_type;
    options.assessment = kind.assessment;
    ExportGenerator gen(options);
    const std::string path = (work / "export.txt").string();
    gen.write_file(path);
    gen.write_referential_file((work / "pr_sped.ref").string());
    if (!broken) return;
    // The first journal line's debit account becomes one the chart lacks.
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    const std::size_t g = text.find("\n|G|");
    std::size_t at = g;
    for (int bar = 0; bar < 4; ++bar) at = text.find('|', at + 1);
    const std::size_t end = text.find('|', at + 1);
    text.replace(at + 1, end - at - 1, "9.9.99.999");
    std::ofstream(path, std::ios::binary) << text;
}

const char* verdict(bool holds) { return holds ? "holds" : "MISSED"; }

std::vector<long> parse_list(const std::string& s) {
    std::vector<long> out;
    std::stringstream in(s);
    for (std::string item; std::getline(in, item, ',');) out.push_back(std::atol(item.c_str()));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string program, dir, kinds = "G,B,T";
    std::vector<long> sizes{100'000, 1'000'000};
    std::uint64_t seed = ExportOptions{}.seed;
    int runs = 3;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--program" && has_value) program = argv[++i];
        else if (a == "--lines" && has_value) sizes = parse_list(argv[++i]);
        else if (a == "--kinds" && has_value) kinds = argv[++i];
        else if (a == "--seed" && has_value) seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--runs" && has_value) runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--dir" && has_value) dir = argv[++i];
        else if (a == "--keep") keep = true;
        else {
            std::fprintf(stderr,
                         "usage: %s [--program PATH] [--lines N,M,...] [--kinds G,B,T,A] [--seed S] "
                         "[--runs R] [--dir DIR] [--keep]\n",
                         argv[0]);
            return 2;
        }
    }
    if (program.empty()) program = find_program(argv[0]);
    if (program.empty() || !fs::is_regular_file(program)) {
        std::fprintf(stderr, "run_bench: spedconv not found; pass --program PATH\n");
        return 2;
    }
    std::vector<Kind> chosen;
    for (char c : kinds)
        if (kKinds.count(std::string(1, c))) chosen.push_back(kKinds.at(std::string(1, c)));
    try {
        const fs::path work = work_folder(dir, "sped_run_bench");
        fs::copy_file(program, work / "spedconv", fs::copy_options::overwrite_existing);
        std::printf("work folder %s, best of %d runs\n\n", work.c_str(), runs);

        std::printf("%-9s %-8s %8s %8s %8s %8s %8s %7s %9s %8s %7s  %-7s %-7s %7s  %s\n", "lines",
                    "kind", "in MiB", "out MiB", "floor s", "wall s", "cpu s", "x floor",
                    "peak MiB", "x in+out", "faults", "<=5x", "mem<=2x", "spread", "result");
        std::map<std::string, std::vector<std::pair<long, double>>> walls;
        for (long lines : sizes) {
            for (const Kind& kind : chosen) {
                generate(work, kind, lines, seed, false);
                const Outcome o = measure(work, kind, runs, false);
                const double io = static_cast<double>(o.export_bytes + o.output_bytes);
                const double x = o.best.wall / o.floor;
                const double m = o.best.peak_bytes / io;
                std::printf(
                    "%-9ld %-8s %8.1f %8.1f %8.3f %8.3f %8.3f %7.1f %9.1f %8.2f %7ld  %-7s %-7s %6.0f%%  %s\n",
                    lines, kind.name.c_str(), mib(static_cast<double>(o.export_bytes)),
                    mib(static_cast<double>(o.output_bytes)), o.floor, o.best.wall, o.best.cpu, x,
                    mib(o.best.peak_bytes), m, o.best.page_faults, verdict(x <= kRunTarget), verdict(m <= kMemoryTarget),
                    spread(o), o.result.c_str());
                walls[kind.name].push_back({lines, o.best.wall});
            }
        }
        if (sizes.size() > 1) {
            std::printf("\ngrowth from %ld to %ld lines (target: %.0fx the lines within %.0fx the time)\n",
                        sizes.front(), sizes.back(),
                        static_cast<double>(sizes.back()) / static_cast<double>(sizes.front()),
                        static_cast<double>(sizes.back()) / static_cast<double>(sizes.front()) *
                            kGrowthTarget);
            for (const Kind& kind : chosen) {
                const auto& w = walls[kind.name];
                const double lines_ratio =
                    static_cast<double>(w.back().first) / static_cast<double>(w.front().first);
                const double time_ratio = w.back().second / w.front().second;
                std::printf("  %-8s %6.2fx the time  %s\n", kind.name.c_str(), time_ratio,
                            verdict(time_ratio <= lines_ratio * kGrowthTarget));
            }
        }

        std::printf("\nfailed run (one unknown account; load + checks, then the run log)\n");
        std::printf("%-9s %8s %8s %8s %7s %9s %7s  %-7s %7s  %s\n", "lines", "read s", "wall s",
                    "cpu s", "x read", "peak MiB", "faults", "<=10x", "spread", "result");
        for (long lines : sizes) {
            const Kind& g = kKinds.at("G");
            generate(work, g, lines, seed, true);
            const Outcome o = measure(work, g, runs, true);
            const double x = o.best.wall / o.floor;
            std::printf("%-9ld %8.3f %8.3f %8.3f %7.1f %9.1f %7ld  %-7s %6.0f%%  %s\n", lines, o.floor,
                        o.best.wall, o.best.cpu, x, mib(o.best.peak_bytes), o.best.page_faults,
                        verdict(x <= kChecksTarget), spread(o), o.result.c_str());
        }
        if (!keep) fs::remove_all(work);
        else std::printf("work folder kept: %s\n", work.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "run_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
