#include "ecd/month_loop.h"

#include <string>

#include "common/tables.h"
#include "ecd/daily_balances_b.h"
#include "ecd/diary_g.h"
#include "ecd/month_postings.h"
#include "records/line_append.h"
#include "run/files.h"

namespace sped {

namespace {

// What sets the two loops apart.
struct MonthLoop {
    const TableDef& second_buffer;  // SPI_200 or SPI_300
    void (*month)(Run&);            // the book's month procedure
    bool status_per_month;          // book G shows each month part
};

Date last_of_month(Date d) {
    const int next_month = d.month() % 12 + 1;
    const int year = d.year() + (d.month() == 12 ? 1 : 0);
    return Date::from_ymd(year, next_month, 1) - 1;
}

// A buffer, created empty in its area (replacing any file of its name).
void create_buffer(Run& run, const TableDef& def) {
    run.ws.select(def.area);
    run.ws.close_area();
    run.ws.create(def, false);
    run.line_buffers.start(def.area);
}

// Appends every row of the buffer to the line store, then drops the buffer
// and its file.
void copy_and_delete(Run& run, const TableDef& def) {
    run.ws.select(def.area);
    append_all_lines(run, def, tables::SPEDF);
    run.line_buffers.stop(def.area);
    run.ws.discard_area();
    delete_file(std::string(def.file));
}

void close_area(Run& run, int area) {
    run.ws.select(area);
    run.ws.close_area();
}

void run_month_loop(Run& run, const MonthLoop& loop) {
    // 1, 2. The buffers.
    create_buffer(run, tables::SPI_150);
    create_buffer(run, loop.second_buffer);

    // 3. The period, kept while DAP1 and DAP2 hold each month part.
    const Date dap1min = run.st.DAP1.get("DAP1");
    const Date dap2max = run.st.DAP2.get("DAP2");

    // 4. The month parts: each from DAP1 to the end of its calendar month.
    const RunScoped<MonthPostings> running_sums(run, &Run::month_postings, run);
    const RunScoped<DailyChart> kept_days(run, &Run::daily_chart);
    while (run.st.DAP1.get("DAP1") <= dap2max) {
        close_area(run, tables::BALAN.area);
        close_area(run, tables::BALDIA.area);
        const Date dap1 = run.st.DAP1.get("DAP1");
        run.st.DAP2.set(last_of_month(dap1));
        const Date dap2 = run.st.DAP2.get("DAP2");
        if (loop.status_per_month)
            ESTEXTO(run, "Periodo de " + date_text(dap1).substr(0, 5) + " a " + date_text(dap2));
        loop.month(run);
        run.st.DAP1.set(dap2 + 1);
    }

    // 5. The period again.
    run.st.DAP1.set(dap1min);
    run.st.DAP2.set(dap2max);

    // 6, 7. All month heads, then all entries or days, into the line store.
    copy_and_delete(run, tables::SPI_150);
    copy_and_delete(run, loop.second_buffer);
}

}  // namespace

void G_REGISTROI(Run& run) {
    SPED_PROC(run, "G_REGISTROI");
    run_month_loop(run, {tables::SPI_200, G_FREGISTROI, true});
}

void B_REGISTROI(Run& run) {
    SPED_PROC(run, "B_REGISTROI");
    run_month_loop(run, {tables::SPI_300, B_FREGISTROI, false});
}

}  // namespace sped
