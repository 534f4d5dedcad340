// Whole-run benchmark of book B: generates a valid export of book type B of
// about 1,000,000 journal lines, runs the program on it and prints its wall
// time and peak memory beside the I/O floor (a plain read of the export and
// a plain write of a file of the output's size). A child process also runs
// the steps in-process, load + checks and then the month loop B_REGISTROI
// (month heads and daily balances), timed apart, so the cost of the daily
// pass shows on its own.
//
//   book_b_bench [--program PATH] [--lines N] [--seed S] [--dir DIR] [--keep]
//
// Not a test: run on demand.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/run_order.h"
#include "bench_support.h"
#include "common/tables.h"
#include "ecd/month_loop.h"
#include "export_generator.h"
#include "input/loading.h"
#include "run/error_table.h"
#include "run/line_store.h"
#include "run/output_file.h"
#include "run/run.h"
#include "ui/recording/recording_window.h"
#include "validation/checks.h"

#ifndef SPED_ACCESS_CODE
#define SPED_ACCESS_CODE "123456"
#endif

namespace fs = std::filesystem;
using namespace sped::bench;

namespace {

// Load, checks and what the run order does before the writer, then the
// month loop alone, its lines written to "months.txt"; printed by the child.
void month_loop_in_process() {
    sped::ui::RecordingWindow window;
    sped::Run run(window, sped::Settings{});
    run.st.VARQ_I = "export.txt";
    const auto t0 = Clock::now();
    const double c0 = cpu_seconds();
    sped::raw_import(run);
    sped::ABREBLOCO(run);
    sped::create_error_table(run);
    sped::VERIST000(run);
    for (auto check : {sped::VERIFICA_A, sped::VERIFICA_B, sped::VERIFICA_C, sped::VERIFICA_D,
                       sped::VERIFICA_E, sped::VERIFICA_F, sped::VERIFICA_G, sped::VERIFICA_H,
                       sped::VERIFICA_I})
        check(run);
    if (run.st.VTEMERRO) {
        std::printf("    the checks found errors: the export is not valid\n");
        return;
    }
    run.st.HPIMPLANTA.set(sped::history_code_list(run, sped::tables::BLOCO_H.area));
    run.st.HPENCERRA.set(sped::history_code_list(run, sped::tables::BLOCO_I.area));
    sped::create_line_stores(run);
    run.st.VBARRA = "|";
    const double load_wall = seconds_since(t0), load_cpu = cpu_seconds() - c0;

    const auto t1 = Clock::now();
    const double c1 = cpu_seconds();
    sped::B_REGISTROI(run);
    const double loop_wall = seconds_since(t1), loop_cpu = cpu_seconds() - c1;
    run.st.VARQ_E = "months.txt";
    sped::write_output_file(run);
    std::printf("    load + checks   %7.3f s  (cpu %.3f s)\n", load_wall, load_cpu);
    std::printf("    B_REGISTROI     %7.3f s  (cpu %.3f s), %ld lines\n", loop_wall, loop_cpu,
                run.ws.area(sped::tables::SPEDF.area).count());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    ExportOptions options;
    options.book_type = "B";
    std::string program, dir;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--program" && has_value) program = argv[++i];
        else if (a == "--lines" && has_value) options.journal_lines = std::atol(argv[++i]);
        else if (a == "--seed" && has_value) options.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--dir" && has_value) dir = argv[++i];
        else if (a == "--keep") keep = true;
        else {
            std::fprintf(stderr,
                         "usage: %s [--program PATH] [--lines N] [--seed S] [--dir DIR] [--keep]\n",
                         argv[0]);
            return 2;
        }
    }
    if (program.empty()) program = find_program(argv[0]);
    if (program.empty() || !fs::is_regular_file(program)) {
        std::fprintf(stderr, "book_b_bench: spedconv not found; pass --program PATH\n");
        return 2;
    }

    try {
        const fs::path work = work_folder(dir, "sped_book_b_bench");
        const std::string export_path = (work / "export.txt").string();

        std::printf("Generating the book B export in %s ...\n", work.c_str());
        ExportGenerator gen(options);
        const ExportStats stats = gen.write_file(export_path);
        gen.write_referential_file((work / "pr_sped.ref").string());
        const double export_bytes = static_cast<double>(stats.bytes);
        std::printf("export: %ld lines, %ld journal lines, %ld accounts, %.1f MiB\n\n", stats.lines,
                    stats.journal_lines, stats.accounts, mib(export_bytes));

        // The program, copied into the work folder and run there.
        const fs::path copy = work / "spedconv";
        fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
        const std::string argument = std::string(SPED_ACCESS_CODE) + ";export.txt,out.txt";
        const ChildResult prog = sped::bench::run_program(work.string(), argument);
        std::string outcome;
        const bool wrote_file = fs::exists(work / "out.txt") &&
                                first_lines(work / "out.txt", 1).find("|0000|LECD|") != std::string::npos;
        if (fs::exists(work / "ErrorLog.htm"))
            outcome = "ended with a runtime failure (ErrorLog.htm), so its time is not that of a whole run";
        else if (wrote_file)
            outcome = "wrote the ECD file: the whole run";
        else
            outcome = "wrote no ECD file (exit status " + std::to_string(prog.status) + "):\n" +
                      first_lines(work / "out.txt", 6);
        remove_work_files(work);

        std::printf("in-process steps:\n");
        const ChildResult inproc = measure_child(work.string(), month_loop_in_process);
        remove_work_files(work);

        // The floor: the export read, a file of the output's size written.
        const fs::path output = wrote_file ? work / "out.txt" : work / "months.txt";
        const double out_bytes =
            fs::exists(output) ? static_cast<double>(fs::file_size(output)) : 0.0;
        long lines = 0;
        double read_s = plain_read(export_path, lines);
        for (int i = 0; i < 2; ++i) read_s = std::min(read_s, plain_read(export_path, lines));
        const double write_s = plain_write((work / "floor.txt").string(), out_bytes);
        const double floor = read_s + write_s;

        std::printf("\n%-40s %10s %12s %14s\n", "", "wall s", "peak MiB", "x floor time");
        std::printf("%-40s %10.3f %12s %14s\n", "floor: read export + write output size", floor,
                    "-", "1.0");
        std::printf("%-40s %10.3f %12.1f %14.1f\n", "spedconv, whole process", prog.wall,
                    mib(prog.peak_bytes), prog.wall / floor);
        std::printf("%-40s %10.3f %12.1f %14.1f\n", "in-process: load + checks + month loop",
                    inproc.wall, mib(inproc.peak_bytes), inproc.wall / floor);
        std::printf("\nspedconv %s.\n", outcome.c_str());
        std::printf("(output size for the floor: %.1f MiB, %s; export %.1f MiB)\n", mib(out_bytes),
                    wrote_file ? "the ECD file" : "the month records alone", mib(export_bytes));

        if (!keep) fs::remove_all(work);
        else std::printf("work folder kept: %s\n", work.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "book_b_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
