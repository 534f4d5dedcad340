// Trial-balance benchmark: generates a valid export (1,000,000 journal
// lines by default) with its referential chart, loads and checks it
// in-process, then times the trial-balance build per call, for the book
// period and for its last month, and the pruning and the results before
// closing over the month's table.
//
//   trial_balance_bench [--lines N] [--seed S] [--calls R] [--dir DIR]
//
// Runs in a fresh folder under /tmp (or DIR), removed at the end. Not a
// test: run on demand.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/run_order.h"
#include "bench_support.h"
#include "common/tables.h"
#include "ecd/results_before_closing.h"
#include "ecd/trial_balance.h"
#include "export_generator.h"
#include "input/loading.h"
#include "run/error_table.h"
#include "run/line_store.h"
#include "run/run.h"
#include "ui/recording/recording_window.h"
#include "validation/checks.h"

namespace fs = std::filesystem;
using Clock = sped::bench::Clock;
using sped::bench::cpu_seconds;
using sped::bench::seconds_since;

namespace {

// Runs prepare and then fn, calls times; prints the best and the mean wall
// time of fn per call and its mean CPU time.
template <class Prepare, class Fn>
void time_calls(const char* name, int calls, Prepare prepare, Fn fn) {
    // best starts huge so the first call sets it; main never passes fewer than one call, so the
    // mean never divides by zero.
    double best = 1e300, total = 0, cpu = 0;
    for (int i = 0; i < calls; ++i) {
        // prepare runs outside the timed span, so only fn's wall and CPU time are counted.
        prepare();
        const auto t0 = Clock::now();
        const double c0 = cpu_seconds();
        fn();
        const double s = seconds_since(t0);
        cpu += cpu_seconds() - c0;
        total += s;
        best = std::min(best, s);
    }
    std::printf("  %-40s best %7.3f s  mean %7.3f s  (cpu %.3f s)\n", name, best, total / calls,
                cpu / calls);
}

}  // namespace

int main(int argc, char** argv) {
    sped::bench::ExportOptions options;
    std::string dir;
    int calls = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A flag without its value, or any unknown argument, falls through to the usage message
        // and exit code 2.
        const bool has_value = i + 1 < argc;
        if (a == "--lines" && has_value) options.journal_lines = std::atol(argv[++i]);
        else if (a == "--seed" && has_value) options.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--calls" && has_value) calls = std::max(1, std::atoi(argv[++i]));
        else if (a == "--dir" && has_value) dir = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--lines N] [--seed S] [--calls R] [--dir DIR]\n",
                         argv[0]);
            return 2;
        }
    }
    try {
        // Only a folder made here is removed at the end; a folder given with --dir is kept.
        const bool own_dir = dir.empty();
        if (own_dir) {
            // mkdtemp replaces the six X characters in place, so templ then holds the new folder's
            // name.
            char templ[] = "/tmp/sped_balan_bench.XXXXXX";
            if (!::mkdtemp(templ)) throw std::runtime_error("cannot create a work folder");
            dir = templ;
        }
        fs::create_directories(dir);
        fs::current_path(dir);
        sped::bench::ExportGenerator gen(options);
        // The export and the referential chart are written into the work folder, where the run
        // reads them by relative name.
        const sped::bench::ExportStats stats = gen.write_file("export.txt");
        gen.write_referential_file("pr_sped.ref");
        std::printf("export: %ld journal lines, %ld accounts\n", stats.journal_lines,
                    stats.accounts);

        sped::ui::RecordingWindow window;
        sped::Settings settings;
        settings.epoch = 1976;
        sped::Run run(window, settings);
        run.st.VARQ_I = "export.txt";
        // The load and check steps run in this order on one Run and are timed together; if any
        // check sets VTEMERRO the export is refused and the benchmark ends with exit code 1.
        const auto t0 = Clock::now();
        sped::raw_import(run);
        sped::ABREBLOCO(run);
        sped::create_error_table(run);
        sped::VERIST000(run);
        sped::VERIFICA_A(run); sped::VERIFICA_B(run); sped::VERIFICA_C(run);
        sped::VERIFICA_D(run); sped::VERIFICA_E(run); sped::VERIFICA_F(run);
        sped::VERIFICA_G(run); sped::VERIFICA_H(run); sped::VERIFICA_I(run);
        if (run.st.VTEMERRO) throw std::runtime_error("the checks refused the generated export");
        // The history code lists and line stores are filled only after the checks pass, before any
        // build is timed.
        run.st.HPIMPLANTA.set(sped::history_code_list(run, sped::tables::BLOCO_H.area));
        run.st.HPENCERRA.set(sped::history_code_list(run, sped::tables::BLOCO_I.area));
        sped::create_line_stores(run);
        run.st.VBARRA = "|";
        std::printf("load + checks: %.3f s\n\n", seconds_since(t0));

        // The book period's bounds are kept so DAP1 can be moved to the last month and later put
        // back.
        const sped::Date start = run.st.DAP1.get("DAP1"), end = run.st.DAP2.get("DAP2");
        std::printf("per call, %d calls each:\n", calls);
        const auto nothing = [] {};
        time_calls("G_FAZBAL78, book period", calls, nothing, [&] { sped::G_FAZBAL78(run); });
        // Day 1 of the end date's month; with DAP1 set to it the next builds cover the last month
        // that the header names.
        const sped::Date last_month = sped::Date::from_ymd(end.year(), end.month(), 1);
        run.st.DAP1.set(last_month);
        time_calls("G_FAZBAL78, last month", calls, nothing, [&] { sped::G_FAZBAL78(run); });
        // Each call first rebuilds the month's table outside the timing, so ACERTAZERO and pack
        // work on a fresh build rather than on one a previous call already pruned.
        time_calls("ACERTAZERO + pack, last month", calls, [&] { sped::G_FAZBAL78(run); }, [&] {
            sped::ACERTAZERO(run);
            run.ws.current().pack();
        });
        // Setup rebuilds and prunes the last month, puts DAP1 back to the book start and empties
        // the SPEDF area, so each timed FREGI355 starts from an empty line store.
        time_calls("FREGI355, on the last month's table", calls,
                   [&] {
                       run.st.DAP1.set(last_month);
                       sped::G_FAZBAL78(run);
                       sped::ACERTAZERO(run);
                       run.ws.current().pack();
                       run.st.DAP1.set(start);
                       run.ws.area(sped::tables::SPEDF.area).zap();
                   },
                   [&] { sped::FREGI355(run); });
        // Since the area is emptied before every call, this count is what one FREGI355 call wrote.
        std::printf("\n%ld lines in the line store after FREGI355\n",
                    run.ws.area(sped::tables::SPEDF.area).count());

        // Leaves the work folder before it may be removed.
        fs::current_path("/");
        if (own_dir) fs::remove_all(dir);
    } catch (const std::exception& e) {
        // Any exception, a refused export included, ends the benchmark with exit code 1.
        std::fprintf(stderr, "trial_balance_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
