// The FCONT writer alone: generates a valid FCONT export (annual,
// quarterly or both), then in a child process loads and checks it as the
// run order does, reads the journal columns (nothing to do when the checks
// have read them) and times FCONT_1 by itself, with the peak memory at each
// step. The whole run of the program is run_bench's (kinds T and A).
//
//   fcont_bench [--lines N] [--seed S] [--annual | --quarterly] [--runs R]
//               [--dir DIR] [--keep]
//
// Each figure is the best of R children (3 by default). Not a test: run on
// demand (see README.md).
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/run_order.h"
#include "bench_support.h"
#include "common/tables.h"
#include "records/line_append.h"
#include "export_generator.h"
#include "fcont/fcont_writer.h"
#include "input/loading.h"
#include "run/error_table.h"
#include "run/journal_columns.h"
#include "run/line_store.h"
#include "run/run.h"
#include "ui/recording/recording_window.h"
#include "validation/checks.h"

namespace fs = std::filesystem;
using namespace sped::bench;

namespace {

// What one child measured, passed back through a file in the work folder.
struct WriterFigures {
    double checks_wall = 0;    // load + checks
    double writer_wall = 0;    // FCONT_1
    double writer_cpu = 0;
    double columns_wall = 0;   // the journal columns read after the checks
    double peak_checks = 0;    // peak memory after load + checks, bytes
    double peak_columns = 0;   // peak memory after the columns' read, bytes
    double peak_writer = 0;    // peak memory after FCONT_1, bytes
    double resident_checks = 0;  // resident memory after load + checks, bytes
    long lines = 0;            // lines in the line store
    int complete = 0;          // its last line is the 9999 line with that count
};

constexpr const char* kFigures = "fcont_bench.figures";

// Resident memory now, bytes (Linux; 0 elsewhere).
double resident_of_self() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

double peak_of_self() {
    struct rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) * 1024.0;  // kilobytes on Linux
}

// The loading and the checks as the run order calls them, the writer's
// preparation, then FCONT_1 timed alone.
void time_writer() {
    WriterFigures f;
    sped::ui::RecordingWindow window;
    sped::Run run(window, sped::Settings{});
    run.st.VARQ_I = "export.txt";
    const auto t0 = Clock::now();
    sped::raw_import(run);
    sped::ABREBLOCO(run);
    sped::create_error_table(run);
    sped::VERIST000(run);
    for (auto check : {sped::VERIFICA_A, sped::VERIFICA_B, sped::VERIFICA_C, sped::VERIFICA_D,
                       sped::VERIFICA_E, sped::VERIFICA_F, sped::VERIFICA_G, sped::VERIFICA_H,
                       sped::VERIFICA_I})
        check(run);
    f.checks_wall = seconds_since(t0);
    f.peak_checks = peak_of_self();
    f.resident_checks = resident_of_self();
    run.ws.area(sped::tables::BLOCO_A.area).go_top();
    run.ws.area(sped::tables::BLOCO_D.area).go_top();
    run.st.HPIMPLANTA.set(sped::history_code_list(run, sped::tables::BLOCO_H.area));
    run.st.HPENCERRA.set(sped::history_code_list(run, sped::tables::BLOCO_I.area));
    sped::create_line_stores(run);
    run.st.VBARRA = "|";

    const auto t2 = Clock::now();
    sped::journal_columns(run);
    f.columns_wall = seconds_since(t2);
    f.peak_columns = peak_of_self();

    const double c0 = cpu_seconds();
    const auto t1 = Clock::now();
    sped::FCONT_1(run);
    f.writer_wall = seconds_since(t1);
    f.writer_cpu = cpu_seconds() - c0;
    f.peak_writer = peak_of_self();

    // The writer's lines are in the line store's buffer while one holds
    // them, else in its table.
    std::string last;
    f.lines = 0;
    sped::each_stored_line(run, sped::tables::SPEDF, [&](std::string_view line) {
        ++f.lines;
        last.assign(line);
    });
    f.complete = last == "|9999|" + std::to_string(f.lines) + "|" ? 1 : 0;

    std::ofstream(kFigures) << f.checks_wall << ' ' << f.writer_wall << ' ' << f.writer_cpu << ' '
                            << f.columns_wall << ' ' << f.peak_checks << ' ' << f.peak_writer << ' '
                            << f.lines << ' ' << f.complete << ' ' << (run.st.VTEMERRO ? 1 : 0)
                            << ' ' << f.resident_checks << ' ' << f.peak_columns << '\n';
}

bool read_figures(const fs::path& work, WriterFigures& f, int& errors) {
    std::ifstream in(work / kFigures);
    return static_cast<bool>(in >> f.checks_wall >> f.writer_wall >> f.writer_cpu >>
                             f.columns_wall >> f.peak_checks >> f.peak_writer >> f.lines >>
                             f.complete >> errors >> f.resident_checks >> f.peak_columns);
}

bool bench_one(const fs::path& work, ExportOptions options, int runs) {
    std::printf("\n== assessment type %s ==\n", options.assessment.c_str());
    ExportGenerator gen(options);
    const ExportStats stats = gen.write_file((work / "export.txt").string());
    std::printf("export: %ld journal lines, %ld accounts, %.1f MiB\n", stats.journal_lines,
                stats.accounts, mib(static_cast<double>(stats.bytes)));

    WriterFigures best;
    int errors = 0;
    for (int r = 0; r < runs; ++r) {
        fs::remove(work / kFigures);
        measure_child(work.string(), time_writer);
        remove_work_files(work);
        WriterFigures f;
        if (!read_figures(work, f, errors)) {
            std::printf("the child ended without its figures (a runtime failure?)\n");
            return false;
        }
        if (r == 0 || f.writer_wall < best.writer_wall) best = f;
    }
    std::printf("load + checks:             %8.3f s, peak %.1f MiB, resident after %.1f MiB\n",
                best.checks_wall, mib(best.peak_checks), mib(best.resident_checks));
    std::printf("journal columns read:      %8.3f s, peak %.1f MiB (%+.1f MiB)\n", best.columns_wall,
                mib(best.peak_columns), mib(best.peak_columns - best.peak_checks));
    std::printf("FCONT_1 in-process:        %8.3f s wall, %.3f s CPU, peak %.1f MiB (%+.1f MiB)\n",
                best.writer_wall, best.writer_cpu, mib(best.peak_writer),
                mib(best.peak_writer - best.peak_columns));
    std::printf("line store: %ld lines, %s%s\n", best.lines,
                best.complete ? "a complete FCONT file" : "INCOMPLETE (no matching 9999 line)",
                errors ? " (the checks found errors)" : "");
    return best.complete != 0;
}

}  // namespace

int main(int argc, char** argv) {
    ExportOptions options;
    options.book_type = "";
    std::vector<std::string> types{"A", "T"};
    std::string dir;
    int runs = 3;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--lines" && has_value) options.journal_lines = std::atol(argv[++i]);
        else if (a == "--seed" && has_value) options.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--annual") types = {"A"};
        else if (a == "--quarterly") types = {"T"};
        else if (a == "--runs" && has_value) runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--dir" && has_value) dir = argv[++i];
        else if (a == "--keep") keep = true;
        else {
            std::fprintf(stderr,
                         "usage: %s [--lines N] [--seed S] [--annual | --quarterly] [--runs R] "
                         "[--dir DIR] [--keep]\n",
                         argv[0]);
            return 2;
        }
    }
    try {
        const fs::path work = work_folder(dir, "sped_fcont_bench");
        std::printf("work folder %s, best of %d runs\n", work.c_str(), runs);
        bool all_complete = true;
        for (const std::string& t : types) {
            options.assessment = t;
            all_complete = bench_one(work, options, runs) && all_complete;
        }
        if (!keep) fs::remove_all(work);
        else std::printf("work folder kept: %s\n", work.c_str());
        return all_complete ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fcont_bench: %s\n", e.what());
        return 1;
    }
}
