// FCONT whole-run benchmark: generates a valid FCONT export of about
// 1,000,000 journal lines (annual, quarterly or both), runs the program on
// it and prints its wall time and peak memory beside a plain read of the
// export (the floor), checks that the output file is complete (its 9999
// count is its number of lines), and times the writer FCONT_1 alone
// in-process after the loading and the checks.
//
//   fcont_bench [--program PATH] [--lines N] [--seed S] [--annual | --quarterly]
//               [--dir DIR] [--keep]
//
// Not a test: run on demand (see README.md).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/run_order.h"
#include "bench_support.h"
#include "export_generator.h"
#include "fcont/fcont_writer.h"
#include "input/loading.h"
#include "run/error_table.h"
#include "run/line_store.h"
#include "run/run.h"
#include "ui/recording/recording_window.h"
#include "validation/checks.h"

#ifndef SPED_ACCESS_CODE
#define SPED_ACCESS_CODE "123456"
#endif

namespace fs = std::filesystem;
using namespace sped::bench;

namespace {

// Loading and checks as the run order calls them, then the writer's
// preparation; FCONT_1 alone is timed and printed.
void time_writer() {
    sped::ui::RecordingWindow window;
    sped::Run run(window, sped::Settings{});
    run.st.VARQ_I = "export.txt";
    sped::raw_import(run);
    sped::ABREBLOCO(run);
    sped::create_error_table(run);
    sped::VERIST000(run);
    for (auto check : {sped::VERIFICA_A, sped::VERIFICA_B, sped::VERIFICA_C, sped::VERIFICA_D,
                       sped::VERIFICA_E, sped::VERIFICA_F, sped::VERIFICA_G, sped::VERIFICA_H,
                       sped::VERIFICA_I})
        check(run);
    run.ws.area(11).go_top();
    run.ws.area(14).go_top();
    run.st.HPIMPLANTA.set(sped::history_code_list(run, 18));
    run.st.HPENCERRA.set(sped::history_code_list(run, 19));
    sped::create_line_stores(run);
    run.st.VBARRA = "|";
    const auto t0 = Clock::now();
    sped::FCONT_1(run);
    std::printf("    FCONT_1 in-process: %.3f s, %ld lines%s\n", seconds_since(t0),
                run.ws.area(35).count(), run.st.VTEMERRO ? " (the checks found errors)" : "");
    std::fflush(stdout);
}

// The last line of the output and its number of lines.
bool complete(const fs::path& out, long& lines, std::string& last) {
    std::ifstream in(out, std::ios::binary);
    if (!in) return false;
    std::string line;
    lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        last = line;
    }
    if (!last.empty() && last.back() == '\r') last.pop_back();
    return last == "|9999|" + std::to_string(lines) + "|";
}

void bench_one(const std::string& program, const fs::path& work, sped::bench::ExportOptions options) {
    std::printf("\n== assessment type %s ==\n", options.assessment.c_str());
    const std::string export_path = (work / "export.txt").string();
    sped::bench::ExportGenerator gen(options);
    const sped::bench::ExportStats stats = gen.write_file(export_path);
    std::printf("export: %ld journal lines, %ld accounts, %.1f MiB\n", stats.journal_lines,
                stats.accounts, mib(static_cast<double>(stats.bytes)));
    long read_lines = 0;
    double floor = plain_read(export_path, read_lines);
    for (int i = 0; i < 2; ++i) floor = std::min(floor, plain_read(export_path, read_lines));

    fs::copy_file(program, work / "spedconv", fs::copy_options::overwrite_existing);
    fs::remove(work / "out.txt");
    fs::remove(work / "ErrorLog.htm");
    const std::string argument = std::string(SPED_ACCESS_CODE) + ";export.txt,out.txt";
    const ChildResult prog = sped::bench::run_program(work.string(), argument);
    long lines = 0;
    std::string last;
    const bool ok = complete(work / "out.txt", lines, last);
    remove_work_files(work);

    const ChildResult writer = measure_child(work.string(), time_writer);
    remove_work_files(work);

    std::printf("plain read (floor):        %8.3f s\n", floor);
    std::printf("spedconv, whole process:   %8.3f s (%.1fx the floor), peak %.1f MiB (%.2fx the export)\n",
                prog.wall, prog.wall / floor, mib(prog.peak_bytes),
                prog.peak_bytes / static_cast<double>(stats.bytes));
    std::printf("in-process child:          %8.3f s, peak %.1f MiB\n", writer.wall, mib(writer.peak_bytes));
    if (ok)
        std::printf("output: complete FCONT file of %ld lines\n", lines);
    else if (fs::exists(work / "ErrorLog.htm"))
        std::printf("output: NONE, runtime failure (ErrorLog.htm)\n");
    else
        std::printf("output: INCOMPLETE or missing (%ld lines, last \"%s\")\n", lines, last.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    sped::bench::ExportOptions options;
    options.book_type = "";
    std::vector<std::string> types{"A", "T"};
    std::string program, dir;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--program" && has_value) program = argv[++i];
        else if (a == "--lines" && has_value) options.journal_lines = std::atol(argv[++i]);
        else if (a == "--seed" && has_value) options.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--annual") types = {"A"};
        else if (a == "--quarterly") types = {"T"};
        else if (a == "--dir" && has_value) dir = argv[++i];
        else if (a == "--keep") keep = true;
        else {
            std::fprintf(stderr,
                         "usage: %s [--program PATH] [--lines N] [--seed S] [--annual | --quarterly] "
                         "[--dir DIR] [--keep]\n",
                         argv[0]);
            return 2;
        }
    }
    if (program.empty()) program = find_program(argv[0]);
    if (program.empty() || !fs::is_regular_file(program)) {
        std::fprintf(stderr, "fcont_bench: spedconv not found; pass --program PATH\n");
        return 2;
    }
    try {
        const fs::path work = work_folder(dir, "sped_fcont_bench");
        std::printf("work folder: %s\n", work.c_str());
        for (const std::string& t : types) {
            options.assessment = t;
            bench_one(program, work, options);
        }
        if (!keep) fs::remove_all(work);
        else std::printf("work folder kept: %s\n", work.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fcont_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
