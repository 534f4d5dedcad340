#pragma once
// One run of the converter: its run-wide values, its work areas and its
// window. Every procedure of the run takes it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/helper_crew.h"
#include "common/run_state.h"
#include "run/line_buffer.h"
#include "table/workspace.h"
#include "ui/window.h"

namespace sped {

struct Run;

// A writer of the output file: fills the line store SPEDF.
using Writer = std::function<void(Run&)>;

// The writers that the run order calls; the ECD writers by book type and
// the FCONT writer.
struct Writers {
    Writer G_FFAZSPED;  // ECD book type G
    Writer B_FFAZSPED;  // ECD book types B and T
    Writer FCONT_1;     // FCONT file
};

// The fields of the error table, resolved once when it is created.
struct ErrorTableFields {
    table::Field coderro, linha, descri;
};

struct JournalColumns;  // run/journal_columns.h
class MonthPostings;    // ecd/month_postings.h
class BalanChart;       // ecd/balan_chart.h
class DailyChart;       // ecd/daily_balances_b.h
class PeriodLegs;       // ecd/period_legs.h

// The journal columns last read, and the state of BLOCO_G they were read from.
struct JournalCache {
    std::shared_ptr<JournalColumns> columns;
    const table::Table* table = nullptr;
    std::uint64_t changes = 0;
};

struct Run {
    Run(ui::Window& window, const Settings& settings)
        : ws(*settings.code_page), win(window), line_buffers(&helpers) { st.settings = settings; }

    // Helper threads for the walks that want them again and again (every
    // month of a book); declared first, so they end only after all else.
    HelperCrew helpers;
    // Held from MAIN's deletions to the orderly end; declared
    // before the work areas so it is released only after they are closed.
    std::optional<table::DirectoryLock> lock;
    RunState st;
    table::Workspace ws;
    ui::Window& win;
    Writers writers;  // set by the program top before the run order
    std::string program_dir;  // folder of the executable, for ErrorLog.htm
    bool main_window_shown = false;
    int last_progress = -1;   // the bar's position last drawn
    ErrorTableFields error_fields;  // set by create_error_table
    JournalCache journal;           // see journal_columns()
    LineBuffers line_buffers;       // line tables held as bytes while a writer fills them
    std::shared_ptr<MonthPostings> month_postings;  // the month loop's running trial-balance sums
    std::shared_ptr<BalanChart> balan_chart;        // the chart as an ECD writer's trial balances copy it
    std::shared_ptr<DailyChart> daily_chart;        // BALDIA's rows as the month loop's month parts make them
    std::shared_ptr<PeriodLegs> period_legs;        // the journal's legs by account for an ECD writer's period
};

// Thrown by the release of all windows: the run is over and the process
// ends with exit code 0.
struct ProgramEnd {};

// Sets the status line.
void ESTEXTO(Run& run, std::string_view text);
// Sets the progress bar to a whole number (drawn within 1 to 100); a
// position equal to the last one is not drawn again.
void ESBARRA(Run& run, int position);

// Holds a fresh T in a member of the run while a step runs (the chart an ECD
// writer's trial balances copy, the month loop's running sums): made when
// the scope begins, from `args`, and dropped when it ends, however it ends.
template <class T>
class RunScoped {
public:
    template <class... Args>
    RunScoped(Run& run, std::shared_ptr<T> Run::*member, Args&&... args) : run_(run), member_(member) {
        run_.*member_ = std::make_shared<T>(std::forward<Args>(args)...);
    }
    ~RunScoped() { (run_.*member_).reset(); }
    RunScoped(const RunScoped&) = delete;
    RunScoped& operator=(const RunScoped&) = delete;

private:
    Run& run_;
    std::shared_ptr<T> Run::*member_;
};

// A scope guard that names a procedure in the chain of active procedures.
#define SPED_PROC(run, name) ::sped::ProcScope sped_proc_scope_((run).st.chain, name)

}  // namespace sped
