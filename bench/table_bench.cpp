// Work-table engine: append and seek of 1,000,000 journal-like rows with an
// index on a date and on a 20-character code, the import of a 1,000,000-line
// export, and the peak memory after each step.
//
//   table_bench [rows]     (runs in a fresh folder under the temporary folder)
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/codepage.h"
#include "common/date.h"
#include "common/tables.h"
#include "table/workspace.h"

using namespace sped;
using Clock = std::chrono::steady_clock;

namespace {

// Returns the process's peak resident size so far in megabytes; getrusage keeps a high-water mark,
// so each report shows the largest footprint since start, not the current one.
double peak_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void report(const char* step, long n, Clock::time_point t0) {
    const double s = seconds_since(t0);
    // The rate is n divided by the elapsed seconds; the file-write step passes n = 0, so its rate
    // prints as 0.
    std::printf("%-44s %9ld  %8.3f s  %10.0f /s  peak %7.1f MB\n", step, n, s, n / s, peak_mb());
}

// A 20-character account code like 1.01.02.003.0001234.
std::string account(long i) {
    // Each part is i modulo a different number, so i = 12 gives 3.05.01.012.00012; the moduli 5,
    // 7, 11, 13 and 50000 have a least common multiple of 50,050,000, so no two row numbers below
    // that share a code.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld.%02ld.%02ld.%03ld.%05ld", 1 + i % 5, i % 7, i % 11, i % 13,
                  i % 50000);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    // Defaults to a million rows when no argument is given.
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    namespace fs = std::filesystem;
    // The process id keeps concurrent runs in separate folders; making it current puts the
    // workspace's table files and export.txt inside it.
    const fs::path dir = fs::temp_directory_path() / ("table-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    std::printf("rows %ld, start peak %.1f MB\n", rows, peak_mb());

    table::Workspace ws{CodePage::byte_order_page()};
    {
        table::Table& g = ws.create(tables::BLOCO_G);  // indexed on data
        const table::Field f01 = g.field("campo01"), f02 = g.field("campo02"),
                           f03 = g.field("campo03"), f04 = g.field("campo04"),
                           f05 = g.field("campo05"), f06 = g.field("campo06"),
                           f07 = g.field("campo07"), f08 = g.field("campo08"),
                           linha = g.field("linha"), data = g.field("data");
        const Date first = Date::from_ymd(2019, 1, 1);
        auto t0 = Clock::now();
        for (long i = 0; i < rows; ++i) {
            // 7919 shares no factor with 365, so the offsets cycle through all 365 values 0 to
            // 364; row 1 gets offset 254.
            const Date d = first + (i * 7919) % 365;
            g.append();
            g.set(f01, "G");
            // Two consecutive rows share a number: rows 0 and 1 get 1, rows 2 and 3 get 2.
            g.set(f02, static_cast<double>(i / 2 + 1));
            g.set(f03, d);
            // Even rows put their code in campo04 and odd rows in campo05, so the index built
            // below holds only codes of even row numbers.
            g.set(i % 2 ? f05 : f04, account(i));
            g.set(f06, "000123");
            g.set(f07, 1234.567 + static_cast<double>(i % 1000));
            g.set(f08, "HISTORICO DO LANCAMENTO CONTABIL NUMERO " + std::to_string(i));
            g.set(linha, static_cast<double>(i + 10));
            g.set(data, d);
        }
        report("append BLOCO_G rows (index on data)", rows, t0);

        t0 = Clock::now();
        long hits = 0;
        // Offsets here run to 399 while the appended ones stop at 364, so some seeks cannot match;
        // hits adds up the seek results.
        for (long i = 0; i < rows; ++i) hits += g.seek(first + (i * 31) % 400);
        report("seek a date", rows, t0);
        std::printf("  found %ld\n", hits);

        t0 = Clock::now();
        g.create_index("bench_code", f04);
        report("create index on campo04 (20 chars)", rows, t0);

        t0 = Clock::now();
        hits = 0;
        // account(2i) was stored in campo04 only when 2i is below rows, so roughly half of these
        // keys were ever appended.
        for (long i = 0; i < rows; ++i) hits += g.seek(account(i * 2));
        report("seek a 20-char code", rows, t0);
        std::printf("  found %ld\n", hits);

        t0 = Clock::now();
        long walked = 0;
        // Counts the records reached from go_top through skip until eof, in whatever order the
        // table is in at this point.
        for (g.go_top(); !g.eof(); g.skip()) ++walked;
        report("walk in index order", walked, t0);
    }

    {
        // A 1,000,000-line export into the raw line table of three 200-byte fields.
        {
            std::ofstream out("export.txt", std::ios::binary);
            std::string line;
            for (long i = 0; i < rows; ++i) {
                // Each line is pipe-delimited, ends in CR LF and embeds i, so line lengths grow
                // with the row number.
                line = "|G|" + std::to_string(i) + "|01012019|" + account(i) + "|" + account(i + 1) +
                       "|000123|1234,56|HISTORICO DO LANCAMENTO " + std::to_string(i) + "|\r\n";
                out << line;
            }
        }
        auto t0 = Clock::now();
        table::Table& raw = ws.create(tables::ARQ_000);
        raw.import_text("export.txt");
        report("import export into ARQ_000", raw.count(), t0);
    }

    auto t0 = Clock::now();
    ws.flush_all();
    report("write the table files", 0, t0);
    // The tables are dropped before their folder is removed.
    ws.discard_all();
    // Steps out of the work folder before deleting it with everything the run wrote.
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    return 0;
}
