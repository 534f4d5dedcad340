// The daily pass of book B walks only each day's lines; it must give the
// bytes, the status texts and the bar positions of a pass over the whole
// journal for every day.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../bench/export_generator.h"
#include "app/run_order.h"
#include "common/number.h"
#include "common/tables.h"
#include "common/text.h"
#include "ecd/daily_balances_b.h"
#include "input/loading.h"
#include "month_fixture.h"
#include "records/format.h"
#include "records/line_append.h"
#include "records/record.h"
#include "run/error_table.h"
#include "run/walk_bar.h"
#include "support/test_run.h"
#include "validation/checks.h"

namespace sped::test {
namespace {

using ui::WindowEvent;

// The day as a pass over every journal line in record order computes it,
// with the day's I300 and I310 lines.
void whole_journal_day(Run& run, DailyBalances& days, Date day, std::vector<std::string>& out) {
    // Every balance row gets zero debit and credit before the walk, so a day never carries the
    // sums of the day before. The `moved` test below relies on zero meaning the account had no
    // movement that day.
    table::Table& b = days.t;
    for (b.go_top(); !b.eof(); b.skip()) {
        b.set(days.debito_b, 0.0);
        b.set(days.credito_b, 0.0);
    }
    // Order 0 with go_top makes the walk visit the journal in record order. The bar position
    // depends on the count `n` of lines walked so far, so the order matters.
    table::Table& g = run.ws.area(tables::BLOCO_G.area);
    g.set_order(0);
    g.go_top();
    // A status text and a bar at 0 open each day, as the daily pass must also emit them.
    ESTEXTO(run, "Balancete Diario - " + date_text(day));
    ESBARRA(run, 0);
    const table::Field data = g.field("data"), debit = g.field("campo04"),
                       credit = g.field("campo05"), code = g.field("campo06"),
                       amount = g.field("campo07");
    const double maxreg = run.st.MAXREG_G.get("MAXREG_G");
    long n = 0;
    for (; !g.eof(); g.skip()) {
        ++n;
        // The bar moves on every journal line, including lines of other days and opening lines,
        // before any of them is skipped. This is why a whole-journal day replays the bar from 0 to
        // the end.
        ESBARRA(run, static_cast<int>(whole_part(safe_div(static_cast<double>(n), maxreg) * 100)));
        // Lines dated on another day are skipped. So are lines whose trimmed history code is part
        // of HPIMPLANTA, the block H history codes set in the test below.
        if (g.date(data) != day || part_of(trim(g.text(code)), run.st.HPIMPLANTA.get("HPIMPLANTA"))) continue;
        // A side adds to a row only when its account is not empty and `seek` finds that account in
        // the balance table. Other amounts are dropped.
        if (!is_empty(g.text(debit)) && b.seek(g.padded(debit)))
            b.set(days.debito_b, b.number(days.debito_b) + g.number(amount));
        if (!is_empty(g.text(credit)) && b.seek(g.padded(credit)))
            b.set(days.credito_b, b.number(days.credito_b) + g.number(amount));
    }
    auto moved = [&] { return b.number(days.debito_b) != 0 || b.number(days.credito_b) != 0; };
    // A day with no account moved writes nothing, not even its I300.
    if (!b.locate(moved)) return;
    // One I300 for the day, then one I310 per moved row in table order. Each I310 has the trimmed
    // account, an empty field and both masked sums.
    out.push_back(records::record_line("|", "I300", {FRETDATA(day)}));
    for (b.go_top(); !b.eof(); b.skip())
        if (moved())
            out.push_back(records::record_line(
                "|", "I310", {trim(b.text(days.conta)), "", MASC_VAL(b.number(days.debito_b)),
                              MASC_VAL(b.number(days.credito_b))}));
}

// What one pass over the year leaves: the lines it builds and the window events it caused.
struct Pass {
    std::vector<std::string> lines;
    std::vector<WindowEvent> events;
};

// Runs `day_pass` for every day of 2019, month by month. Each month resets the period and builds a
// fresh DailyBalances from B_BALINICIA.
template <class Day>
Pass every_day_of_2019(MonthRun& f, Day day_pass) {
    f.win.events.clear();
    // Clearing the events and `last_progress` lets both passes start from the same bar state, so
    // their event lists can be compared one to one.
    f.run.last_progress = -1;
    Pass pass;
    for (int month = 1; month <= 12; ++month) {
        const Date first = ymd(2019, month, 1);
        // The last day is the first of the next month minus one. For December that is 2020-01-01 -
        // 1 = 2019-12-31.
        const Date last = (month == 12 ? ymd(2020, 1, 1) : ymd(2019, month + 1, 1)) - 1;
        f.period(first, last);
        DailyBalances days = B_BALINICIA(f.run);
        for (Date d = first; d <= last; d = d + 1) day_pass(days, d, pass.lines);
    }
    pass.events = f.win.events;
    return pass;
}

TEST(DailyPass, SameBytesAsAPassOverTheWholeJournal) {
    bench::ExportOptions options;
    options.journal_lines = 1500;
    options.subgroups = 3;
    options.analytic_per_subgroup = 5;
    options.book_type = "B";
    std::string bytes;
    bench::ExportGenerator(options).write([&](std::string_view p) { bytes.append(p); });

    MonthRun f;
    write_file(f.dir.path() / "export.txt", bytes);
    f.run.st.VARQ_I = "export.txt";
    // Imports and checks the generated export. The assert below stops the test if any check finds
    // an error, since the passes need a valid book.
    raw_import(f.run);
    ABREBLOCO(f.run);
    create_error_table(f.run);
    VERIST000(f.run);
    for (auto check : {VERIFICA_A, VERIFICA_B, VERIFICA_C, VERIFICA_D, VERIFICA_E, VERIFICA_F,
                       VERIFICA_G, VERIFICA_H, VERIFICA_I})
        check(f.run);
    ASSERT_FALSE(f.run.st.VTEMERRO);
    // The block H codes become the codes that mark opening lines, which both passes leave out.
    f.run.st.HPIMPLANTA.set(history_code_list(f.run, tables::BLOCO_H.area));
    f.run.st.HPENCERRA.set(history_code_list(f.run, tables::BLOCO_I.area));
    // The linear pass writes into the SPI_300 table through `write_day_lines`. Its own `lines`
    // vector stays empty.
    f.run.ws.create(tables::SPI_300, false);

    const Pass linear = every_day_of_2019(f, [&](DailyBalances& days, Date d, auto&) {
        B_BALDIA(f.run, days, d);
        write_day_lines(f.run, days, d);
    });
    const Pass whole = every_day_of_2019(f, [&](DailyBalances& days, Date d, auto& out) {
        whole_journal_day(f.run, days, d, out);
    });

    table::Table& buffer = f.run.ws.area(tables::SPI_300.area);
    std::vector<std::string> written;
    std::string buf;
    // The stored lines are read back in table order. More lines than days shows the year did more
    // than write I300 records.
    for (buffer.go_top(); !buffer.eof(); buffer.skip()) written.emplace_back(stored_line(buffer, buf));
    EXPECT_GT(written.size(), 365u);
    EXPECT_EQ(written, whole.lines);

    // Events are compared one by one, with the index streamed out to show the first one that
    // differs.
    ASSERT_EQ(linear.events.size(), whole.events.size());
    for (std::size_t i = 0; i < whole.events.size(); ++i) {
        EXPECT_EQ(linear.events[i].kind, whole.events[i].kind) << i;
        EXPECT_EQ(linear.events[i].text, whole.events[i].text) << i;
        EXPECT_EQ(linear.events[i].position, whole.events[i].position) << i;
    }
}

// The positions replayed for a day draw what the bar of a walk over every
// journal line draws.
TEST(DailyPass, BarPositionsOfAWalk) {
    struct Case {
        long lines;
        double total;
    };
    // The cases cover no lines, a total of zero, a total smaller than the line count (400 / 3) and
    // a larger one (10 / 40).
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{3, 3}, Case{7, 7}, Case{99, 99},
                         Case{100, 100}, Case{101, 101}, Case{1000, 1000}, Case{12345, 12345},
                         Case{50, 0}, Case{10, 40}, Case{400, 3}}) {
        // Runs a walk on a fresh TestRun and keeps only the positions of its Progress events.
        auto drawn = [](const std::function<void(sped::Run&)>& walk) {
            TestRun t;
            walk(t.run);
            std::vector<int> out;
            for (const auto& ev : t.window.of_kind(WindowEvent::Kind::Progress)) out.push_back(ev.position);
            return out;
        };
        // The reference: a WalkBar told of each row from 1 to `lines` in turn.
        const std::vector<int> walked = drawn([&](sped::Run& run) {
            WalkBar bar(run, c.total);
            for (long k = 1; k <= c.lines; ++k) bar.before_row(k);
        });
        // The replay: each position from `walk_bar_positions` is sent straight to ESBARRA.
        const std::vector<int> replayed = drawn([&](sped::Run& run) {
            for (int p : walk_bar_positions(c.lines, c.total)) ESBARRA(run, p);
        });
        EXPECT_EQ(replayed, walked) << c.lines << " / " << c.total;
    }
}

}  // namespace
}  // namespace sped::test
