// Whole-run benchmark of the ECD file: generates a valid export of about
// 1,000,000 journal lines (book G by default) with its referential chart,
// runs the program on it and prints its wall time, CPU time and peak memory
// beside the I/O floor: a plain read of the export plus a plain write of a
// file as large as the ECD file the run wrote.
//
//   ecd_bench [--program PATH] [--lines N] [--book G|B|T] [--seed S]
//             [--dir DIR] [--keep] [--runs R]
//
// The program is the spedconv given by --program, else the one of the same
// build; it is copied into the work folder and run there. R runs (1 by
// default), the best one counted. Not a test: run on demand.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "export_generator.h"

#ifndef SPED_ACCESS_CODE
#define SPED_ACCESS_CODE "123456"
#endif

namespace fs = std::filesystem;
using namespace sped::bench;

namespace {

// Runs the program, copied into the work folder, there with one argument;
// its stdout and stderr go to program.out.
ChildResult run_program_in(const std::string& program, const fs::path& work, const std::string& argument) {
    fs::copy_file(program, work / "spedconv", fs::copy_options::overwrite_existing);
    return sped::bench::run_program(work.string(), argument);
}

std::string first_line(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::string line;
    std::getline(in, line);
    return line;
}

long count_lines(const fs::path& p) {
    long lines = 0;
    plain_read(p.string(), lines);
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    ExportOptions options;
    std::string program, dir;
    bool keep = false;
    int runs = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--program" && has_value) program = argv[++i];
        else if (a == "--lines" && has_value) options.journal_lines = std::atol(argv[++i]);
        else if (a == "--book" && has_value) options.book_type = argv[++i];
        else if (a == "--seed" && has_value) options.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--dir" && has_value) dir = argv[++i];
        else if (a == "--keep") keep = true;
        else if (a == "--runs" && has_value) runs = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr,
                         "usage: %s [--program PATH] [--lines N] [--book G|B|T] [--seed S] [--dir DIR] "
                         "[--keep] [--runs R]\n",
                         argv[0]);
            return 2;
        }
    }
    if (options.book_type != "G" && options.book_type != "B" && options.book_type != "T") {
        std::fprintf(stderr, "ecd_bench: the book type is G, B or T\n");
        return 2;
    }
    if (program.empty()) program = find_program(argv[0]);
    if (program.empty() || !fs::is_regular_file(program)) {
        std::fprintf(stderr, "ecd_bench: spedconv not found; pass --program PATH\n");
        return 2;
    }

    try {
        const fs::path work = work_folder(dir, "sped_ecd_bench");
        const fs::path export_path = work / "export.txt";
        const fs::path output = work / "out.ecd";

        std::printf("Generating the export (book %s) in %s ...\n", options.book_type.c_str(), work.c_str());
        ExportGenerator gen(options);
        const ExportStats stats = gen.write_file(export_path.string());
        gen.write_referential_file((work / "pr_sped.ref").string());
        const double export_bytes = static_cast<double>(stats.bytes);
        std::printf("export: %ld lines, %ld journal lines, %ld accounts, %.1f MiB\n", stats.lines,
                    stats.journal_lines, stats.accounts, mib(export_bytes));

        const std::string argument = std::string(SPED_ACCESS_CODE) + ";export.txt,out.ecd";
        ChildResult best;
        for (int r = 1; r <= runs; ++r) {
            fs::remove(output);
            const ChildResult one = run_program_in(program, work, argument);
            std::printf("  run %d: wall %.3f s, cpu %.3f s, peak %.1f MiB\n", r, one.wall, one.cpu,
                        mib(one.peak_bytes));
            if (r == 1 || one.wall < best.wall) best = one;
        }

        if (fs::exists(work / "ErrorLog.htm") || !fs::exists(output) ||
            first_line(output).rfind("|0000|LECD|", 0) != 0) {
            std::printf("\nspedconv wrote no ECD file (%s); nothing to compare.\n",
                        fs::exists(work / "ErrorLog.htm") ? "runtime failure, see ErrorLog.htm"
                                                          : "a run log or no file");
            remove_work_files(work);
            if (!keep) fs::remove_all(work);
            return 1;
        }
        const double output_bytes = static_cast<double>(fs::file_size(output));
        const long output_lines = count_lines(output);

        // The floor, best of three (the export is in the page cache by then).
        long lines = 0;
        double read_floor = plain_read(export_path.string(), lines);
        double write_floor = plain_write((work / "floor.out").string(), output_bytes);
        for (int i = 0; i < 2; ++i) {
            read_floor = std::min(read_floor, plain_read(export_path.string(), lines));
            write_floor = std::min(write_floor, plain_write((work / "floor.out").string(), output_bytes));
        }
        const double floor = read_floor + write_floor;

        std::printf("ECD file: %ld lines, %.1f MiB\n\n", output_lines, mib(output_bytes));
        std::printf("%-44s %10s %12s %14s\n", "", "wall s", "peak MiB", "x floor time");
        std::printf("%-44s %10.3f %12s %14s\n", "read the export + write the ECD size (floor)", floor, "-", "1.0");
        std::printf("%-44s %10.3f %12s %14s\n", "  of which: read the export", read_floor, "-", "");
        std::printf("%-44s %10.3f %12s %14s\n", "  of which: write the ECD file's size", write_floor, "-", "");
        std::printf("%-44s %10.3f %12.1f %14.1f\n", "spedconv, whole run (best)", best.wall, mib(best.peak_bytes),
                    best.wall / floor);
        std::printf("\ncpu %.3f s; peak memory %.2fx the export's size\n", best.cpu, best.peak_bytes / export_bytes);

        if (!keep) fs::remove_all(work);
        else std::printf("work folder kept: %s\n", work.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ecd_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
