// Load benchmark: generates a valid export of about 1,000,000 journal lines,
// runs the program on it and prints, side by side, the program's wall time
// and peak memory, the time of a plain read of the same file (the floor)
// and their ratio, and whether the targets hold: load + checks within 10x
// the floor in time and within 3x the export's size in peak memory.
//
//   load_bench [--program PATH] [--lines N] [--seed S] [--dir DIR] [--keep]
//              [--runs R] [--steps-only]
//
// The program is the spedconv given by --program, else the one of the same
// build (../src/spedconv beside this binary, or spedconv in its folder). It
// is copied into the work folder and run there, so its work files and any
// ErrorLog.htm stay out of the build tree. A second child process runs the
// loading steps and the checks in-process, so the cost of load + checks is
// also shown apart from the rest of the run; it runs R times (3 by default)
// and the best run is shown. --steps-only skips the program and times load +
// checks alone (for profiling). Not a test: run on demand.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "export_generator.h"
#include "input/loading.h"
#include "run/error_table.h"
#include "run/run.h"
#include "ui/recording/recording_window.h"
#include "validation/checks.h"

#ifndef SPED_ACCESS_CODE
#define SPED_ACCESS_CODE "123456"
#endif

namespace fs = std::filesystem;
using sped::bench::ChildResult;
using sped::bench::cpu_seconds;
using sped::bench::find_program;
using sped::bench::first_lines;
using sped::bench::measure_child;
using sped::bench::mib;
using sped::bench::plain_read;
using sped::bench::remove_work_files;
using sped::bench::seconds_since;
using Clock = sped::bench::Clock;

namespace {

// The loading steps and the checks, as the run order calls them, timed one
// by one; printed by the child before it ends without closing its tables.
void load_and_check_in_process(int run_number) {
    sped::ui::RecordingWindow window;
    sped::Settings settings;
    settings.epoch = 1976;
    sped::Run run(window, settings);
    run.st.VARQ_I = "export.txt";
    struct Step {
        const char* name;
        void (*fn)(sped::Run&);
    };
    const Step steps[] = {
        {"raw import", sped::raw_import},     {"ABREBLOCO", sped::ABREBLOCO},
        {"error table", sped::create_error_table}, {"VERIST000", sped::VERIST000},
        {"VERIFICA_A..F", [](sped::Run& r) {
             sped::VERIFICA_A(r); sped::VERIFICA_B(r); sped::VERIFICA_C(r);
             sped::VERIFICA_D(r); sped::VERIFICA_E(r); sped::VERIFICA_F(r);
         }},
        {"VERIFICA_G", sped::VERIFICA_G},
        {"VERIFICA_H, I", [](sped::Run& r) { sped::VERIFICA_H(r); sped::VERIFICA_I(r); }},
    };
    std::string report = "  run " + std::to_string(run_number) + ":\n";
    for (const Step& s : steps) {
        const auto t0 = Clock::now();
        const double c0 = cpu_seconds();
        s.fn(run);
        char line[96];
        std::snprintf(line, sizeof line, "    %-14s %7.3f s  (cpu %.3f s)\n", s.name, seconds_since(t0),
                      cpu_seconds() - c0);
        report += line;
    }
    report += run.st.VTEMERRO ? "    (the checks found errors: the export is not valid)\n"
                              : "    (no error entries)\n";
    std::fputs(report.c_str(), stdout);
    std::fflush(stdout);
}

// The program, copied into the work folder and run there; outcome says how
// its run ended.
ChildResult run_program(const std::string& program, const fs::path& work, std::string& outcome,
                        bool& load_and_checks_only) {
    const fs::path copy = work / "spedconv";
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    const std::string argument = std::string(SPED_ACCESS_CODE) + ";export.txt,out.txt";
    const ChildResult prog = sped::bench::run_program(work.string(), argument);

    if (fs::exists(work / "ErrorLog.htm")) {
        outcome = "ended with a runtime failure (ErrorLog.htm): with the writers not yet in "
                  "this build, the run stops at the placeholder writer, so this measures load + "
                  "checks (and the work files written after the failure)";
        load_and_checks_only = true;
    } else if (fs::exists(work / "out.txt") && first_lines(work / "out.txt", 1).find("Linha") !=
                                                   std::string::npos) {
        outcome = "wrote a run log: the checks refused the generated export:\n" +
                  first_lines(work / "out.txt", 6);
    } else if (fs::exists(work / "out.txt")) {
        outcome = "wrote the output file: this measures the whole run (load, checks, writer)";
    } else {
        outcome = "wrote neither output nor run log (exit status " +
                  std::to_string(prog.status) + ")";
    }
    remove_work_files(work);
    return prog;
}

}  // namespace

int main(int argc, char** argv) {
    sped::bench::ExportOptions options;
    std::string program, dir;
    bool keep = false;
    bool steps_only = false;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--program" && has_value) program = argv[++i];
        else if (a == "--lines" && has_value) options.journal_lines = std::atol(argv[++i]);
        else if (a == "--seed" && has_value) options.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--dir" && has_value) dir = argv[++i];
        else if (a == "--keep") keep = true;
        else if (a == "--steps-only") steps_only = true;
        else if (a == "--runs" && has_value) runs = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr,
                         "usage: %s [--program PATH] [--lines N] [--seed S] [--dir DIR] [--keep] "
                         "[--runs R] [--steps-only]\n",
                         argv[0]);
            return 2;
        }
    }
    if (program.empty()) program = find_program(argv[0]);
    if (!steps_only && (program.empty() || !fs::is_regular_file(program))) {
        std::fprintf(stderr, "load_bench: spedconv not found; pass --program PATH\n");
        return 2;
    }

    try {
        const fs::path work = sped::bench::work_folder(dir, "sped_load_bench");
        const std::string export_path = (work / "export.txt").string();

        std::printf("Generating the export in %s ...\n", work.c_str());
        sped::bench::ExportGenerator gen(options);
        const sped::bench::ExportStats stats = gen.write_file(export_path);
        gen.write_referential_file((work / "pr_sped.ref").string());
        const double export_bytes = static_cast<double>(stats.bytes);
        std::printf("export: %ld lines, %ld journal lines, %ld accounts, %.1f MiB\n\n", stats.lines,
                    stats.journal_lines, stats.accounts, mib(export_bytes));

        // The floor, best of three (the file is in the page cache by then).
        long lines = 0;
        double floor = plain_read(export_path, lines);
        for (int i = 0; i < 2; ++i) floor = std::min(floor, plain_read(export_path, lines));

        ChildResult prog;
        std::string outcome;
        bool load_and_checks_only = false;
        if (!steps_only) prog = run_program(program, work, outcome, load_and_checks_only);

        // Load + checks alone, in a child process of this benchmark.
        std::printf("load + checks in-process, by step:\n");
        ChildResult inproc;
        for (int r = 1; r <= runs; ++r) {
            const ChildResult one = measure_child(work.string(), [r] { load_and_check_in_process(r); });
            remove_work_files(work);
            std::printf("    whole child: wall %.3f s, cpu %.3f s\n", one.wall, one.cpu);
            if (r == 1 || one.wall < inproc.wall) inproc = one;
        }

        const double inproc_ratio = inproc.wall / floor;
        const double inproc_mem = inproc.peak_bytes / export_bytes;
        std::printf("\n%-34s %10s %12s %14s\n", "", "wall s", "peak MiB", "x floor time");
        std::printf("%-34s %10.3f %12s %14s\n", "plain read of the export (floor)", floor, "-", "1.0");
        if (!steps_only)
            std::printf("%-34s %10.3f %12.1f %14.1f\n", "spedconv, whole process", prog.wall,
                        mib(prog.peak_bytes), prog.wall / floor);
        std::printf("%-34s %10.3f %12.1f %14.1f\n", "load + checks in-process (best)", inproc.wall,
                    mib(inproc.peak_bytes), inproc_ratio);
        if (!steps_only) std::printf("\nspedconv %s.\n", outcome.c_str());
        std::printf("(%ld lines read by the floor; export %.1f MiB)\n\n", lines, mib(export_bytes));

        if (steps_only) {
            std::printf("target, time within 10x the floor:          %s (in-process %.1fx)\n",
                        inproc_ratio <= 10.0 ? "holds" : "MISSED", inproc_ratio);
            std::printf("target, peak memory within 3x export size:  %s (in-process %.2fx)\n",
                        inproc_mem <= 3.0 ? "holds" : "MISSED", inproc_mem);
        } else {
            const double time_ratio = prog.wall / floor;
            const double mem_ratio = prog.peak_bytes / export_bytes;
            std::printf("target, time within 10x the floor:          %s (%.1fx; in-process %.1fx)\n",
                        time_ratio <= 10.0 ? "holds" : "MISSED", time_ratio, inproc_ratio);
            std::printf("target, peak memory within 3x export size:  %s (%.2fx; in-process %.2fx)\n",
                        mem_ratio <= 3.0 ? "holds" : "MISSED", mem_ratio, inproc_mem);
            if (!load_and_checks_only)
                std::printf("(the targets are meant for load + checks; this run did more)\n");
        }

        if (!keep) fs::remove_all(work);
        else std::printf("work folder kept: %s\n", work.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "load_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
