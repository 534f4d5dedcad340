/*
 * Tests SP_09, the summary of a run. SummaryRun fills the journal table BLOCO_G and sets the
 * control values that a successful run would leave. SP_09 then runs over them, and shown() reads
 * the first column of the single report window that it opens. summary_rows builds the expected
 * window from a Shown of value texts, in a fixed layout of three sections with optional rows, and
 * value_row lays each value row out in 56 characters. The tests compare whole windows, the rows
 * that SP_09 leaves in the error table, the status text and the progress positions.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/date.h"
#include "common/tables.h"
#include "run/error_table.h"
#include "summary/summary.h"
#include "support/test_run.h"
#include "support/test_support.h"

namespace sped {
namespace {

using Kind = ui::WindowEvent::Kind;

Date ymd(int y, int m, int d) { return Date::from_ymd(y, m, d); }

// One journal line: debit and credit accounts (either may be empty, for a one-sided line), the
// history code, the amount and its date. The date defaults to mid-2019, inside the book period
// that SummaryRun sets.
struct Line {
    std::string_view debit;
    std::string_view credit;
    std::string_view history;
    double amount;
    Date date = ymd(2019, 6, 15);
};

// A successful run as the checks and a writer leave it: the journal in
// BLOCO_G (its date index in control), the book period 2019, MAXREG_G the
// number of lines, the history-code lists, and the error table empty.
class SummaryRun {
public:
    // Each Line becomes one BLOCO_G record, in the order given; the campo fields take the line's
    // values.
    SummaryRun(std::string_view opening, std::string_view closing, const std::vector<Line>& lines) {
        table::Table& g = r.run.ws.create(tables::BLOCO_G);
        double k = 0;
        for (const Line& l : lines) {
            g.append();
            g.set(g.field("campo01"), "G");
            // The counter is incremented before use, so campo02 runs 1, 2, 3, and so on.
            g.set(g.field("campo02"), ++k);
            g.set(g.field("campo03"), l.date);
            g.set(g.field("campo04"), l.debit);
            g.set(g.field("campo05"), l.credit);
            g.set(g.field("campo06"), l.history);
            g.set(g.field("campo07"), l.amount);
            // linha is the count plus 12: the first record gets 13, the third 15.
            g.set(g.field("linha"), k + 12);
            g.set(g.field("data"), l.date);
        }
        // The error table must exist before SP_09 runs, since SP_09 writes the summary rows into
        // it.
        create_error_table(r.run);
        r.run.st.DAP1.set(ymd(2019, 1, 1));
        r.run.st.DAP2.set(ymd(2019, 12, 31));
        // An empty journal still gets 1, never 0; three lines give 3.
        r.run.st.MAXREG_G.set(lines.empty() ? 1.0 : static_cast<double>(lines.size()));
        // The history-code lists are stored as given, e.g. "001**"; an empty view stores an empty
        // text.
        r.run.st.HPIMPLANTA.set(std::string(opening));
        r.run.st.HPENCERRA.set(std::string(closing));
    }

    // The rows that the summary window listed.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        auto reports = r.window.of_kind(Kind::Report);
        // Anything but exactly one report window yields a one-row vector that carries the count,
        // so the comparison fails with a readable message instead of indexing an empty list.
        if (reports.size() != 1) return {"expected one window, got " + std::to_string(reports.size())};
        for (const auto& row : reports[0].report.rows) out.push_back(row.at(0));
        return out;
    }

    // dir is declared before r, so the run's work files are created inside the temporary directory
    // and r is destroyed before that directory is removed.
    test::TempDir dir;
    test::TestRun r;
};

// A value row: the label filled to 40, the value text right-aligned in 16.
std::string value_row(std::string label, std::string_view value) {
    // resize cuts a label longer than 40 or pads it with blanks: "Ativo" gets 35.
    label.resize(40, ' ');
    // Blanks go before the value so that it ends at column 56: "100.00" (6 characters) gets 10,
    // and "-100.00" (7) gets 9.
    label.append(16 - value.size(), ' ');
    return label.append(value);
}

// The value texts of the summary; nullptr leaves an optional row out.
struct Shown {
    const char* opening_assets;
    const char* opening_liabilities;
    // Defaults to nullptr, so a designated initializer that leaves it out omits that row.
    const char* opening_other = nullptr;
    const char* before_assets;
    const char* before_liabilities;
    // Value-initialised to all nullptr; a shorter brace list fills from Grupo 3, so {"250.50",
    // "-250.50"} sets groups 3 and 4 only.
    std::array<const char*, 7> groups{};  // "Grupo 3" to "Grupo 9"
    const char* after_assets;
    const char* after_liabilities;
    const char* after_other = nullptr;
};

// Each section is a heading, a blank row, then Ativo and Passivo. The first section adds its
// optional row, the second the Grupo rows that are set, and the third its optional row. With no
// optional row this gives 4 + 5 + 5 = 14 rows.
std::vector<std::string> summary_rows(const Shown& s) {
    std::vector<std::string> rows = {"SALDO INICIAL", "", value_row("Ativo", s.opening_assets),
                                     value_row("Passivo", s.opening_liabilities)};
    if (s.opening_other) rows.push_back(value_row("????????", s.opening_other));
    rows.insert(rows.end(), {"", "SALDO FINAL ANTES DO ENCERRAMENTO", "",
                             value_row("Ativo", s.before_assets),
                             value_row("Passivo", s.before_liabilities)});
    // Index i is Grupo i + 3; a null entry drops that group's row.
    for (int i = 0; i < 7; ++i)
        if (s.groups[i]) rows.push_back(value_row("Grupo " + std::to_string(i + 3), s.groups[i]));
    rows.insert(rows.end(), {"", "SALDO FINAL APOS O ENCERRAMENTO", "",
                             value_row("Ativo", s.after_assets),
                             value_row("Passivo", s.after_liabilities)});
    if (s.after_other) rows.push_back(value_row("?????????", s.after_other));
    return rows;
}

TEST(Summary, ValueRowIsTheLabelIn40AndTheValueIn16) {
    SummaryRun s("", "", {{"1.1.01", "2.1.01", "", 100}});
    SP_09(s.r.run);
    const std::vector<std::string> rows = s.shown();
    // 14 is the minimal layout of summary_rows: a single two-sided regular line shows no optional
    // row.
    ASSERT_EQ(rows.size(), 14u);
    // 5 + 35 blanks of the label, then 16 bytes of value.
    EXPECT_EQ(rows[2], "Ativo" + std::string(35 + 12, ' ') + "0.00");
    EXPECT_EQ(rows[7], "Ativo" + std::string(35 + 10, ' ') + "100.00");
    EXPECT_EQ(rows[8], "Passivo" + std::string(33 + 9, ' ') + "-100.00");
    // Even a negative value keeps the row at 40 + 16 = 56 characters.
    EXPECT_EQ(rows[8].size(), 56u);
}

// One scenario: the two history-code lists, the journal lines and the expected value texts.
struct TotalsCase {
    const char* name;
    std::string_view opening;  // HPIMPLANTA
    std::string_view closing;  // HPENCERRA
    std::vector<Line> lines;
    Shown shown;
};

TEST(Summary, TotalsByHistoryClassAndFirstCharacterOfTheAccount) {
    const TotalsCase cases[] = {
        {"two-sided regular line, every optional row left out", "001**", "002**",
         {{"1.1.01", "2.1.01", "", 100}},
         {.opening_assets = "0.00", .opening_liabilities = "0.00", .before_assets = "100.00",
          .before_liabilities = "-100.00", .after_assets = "100.00", .after_liabilities = "-100.00"}},
        {"groups 3 and 4 cancel in the last row", "", "",
         {{"3.01", "4.01", "7", 250.5}},
         {.opening_assets = "0.00", .opening_liabilities = "0.00", .before_assets = "0.00",
          .before_liabilities = "0.00",
          .groups = {"250.50", "-250.50"},
          .after_assets = "0.00", .after_liabilities = "0.00"}},
        {"every first character to its group, 23 rows", "11**", "",
         {{"1", "", "", 1}, {"2", "", "", 2}, {"3", "", "", 3}, {"4", "", "", 4},
          {"5", "", "", 5}, {"6", "", "", 6}, {"7", "", "", 7}, {"8", "", "", 8},
          {"9.1", "", "", 9}, {"0.1", "", "", 10}, {"", "A1", "", 11}, {"", " 1.01", "", 12},
          {"3.9", "", "11", 0.25}},
         {.opening_assets = "0.00", .opening_liabilities = "0.00", .opening_other = "0.25",
          .before_assets = "1.00", .before_liabilities = "2.00",
          .groups = {"3.00", "4.00", "5.00", "6.00", "7.00", "8.00", "-4.00"},
          .after_assets = "1.00", .after_liabilities = "2.00", .after_other = "29.00"}},
        {"opening entries stay out of the groups and the last row", "001**", "",
         {{"3.01", "", "001", 40}, {"1.1", "2.1", "001", 500}},
         {.opening_assets = "500.00", .opening_liabilities = "-500.00", .opening_other = "40.00",
          .before_assets = "500.00", .before_liabilities = "-500.00",
          .after_assets = "500.00", .after_liabilities = "-500.00"}},
        {"history code 1 (trimmed) is part of the list 11, an empty code of none", "11**", "2**",
         {{"1.1", "", " 1", 30}, {"1.1", "", "", 5}, {"", "2.1", "2", 8}},
         {.opening_assets = "30.00", .opening_liabilities = "0.00", .before_assets = "35.00",
          .before_liabilities = "0.00", .after_assets = "35.00", .after_liabilities = "-8.00"}},
        {"a code of both lists is an opening entry", "90**", "90**",
         {{"1.1", "2.1", "90", 3}},
         {.opening_assets = "3.00", .opening_liabilities = "-3.00", .before_assets = "3.00",
          .before_liabilities = "-3.00", .after_assets = "3.00", .after_liabilities = "-3.00"}},
        {"closing entries only in the last section, other groups in its last row", "", "900**",
         {{"3.01", "1.1", "900", 70}, {"2.1", "", "900", 20}, {"4.1", "", "", 1}},
         {.opening_assets = "0.00", .opening_liabilities = "0.00", .before_assets = "0.00",
          .before_liabilities = "0.00", .groups = {nullptr, "1.00"},
          .after_assets = "-70.00", .after_liabilities = "20.00", .after_other = "71.00"}},
        {"lines outside the book period count; a line without accounts counts nowhere", "", "",
         {{"1.1", "", "", 10, ymd(2018, 12, 31)}, {"1.1", "", "", 20, ymd(2020, 1, 1)},
          {"", "", "", 999, ymd(2019, 3, 3)}},
         {.opening_assets = "0.00", .opening_liabilities = "0.00", .before_assets = "30.00",
          .before_liabilities = "0.00", .after_assets = "30.00", .after_liabilities = "0.00"}},
        {"a value of 17 characters is shown as 16 asterisks", "", "",
         {{"1.1", "2.1", "", 999999999999.99}, {"1.1", "2.1", "", 999999999999.99}},
         {.opening_assets = "0.00", .opening_liabilities = "0.00",
          .before_assets = "1999999999999.98", .before_liabilities = "****************",
          .after_assets = "1999999999999.98", .after_liabilities = "****************"}},
        {"an empty journal", "", "", {},
         {.opening_assets = "0.00", .opening_liabilities = "0.00", .before_assets = "0.00",
          .before_liabilities = "0.00", .after_assets = "0.00", .after_liabilities = "0.00"}},
    };
    // Each case gets its own SummaryRun, hence its own temporary directory and run; SCOPED_TRACE
    // prefixes any failure with the case name.
    for (const TotalsCase& c : cases) {
        SCOPED_TRACE(c.name);
        SummaryRun s(c.opening, c.closing, c.lines);
        SP_09(s.r.run);
        EXPECT_EQ(s.shown(), summary_rows(c.shown));
    }
}

TEST(Summary, ZeroTestsAreOnTheUnroundedSums) {
    // 0.1 + 0.2 - 0.3 leaves a residue of about 5.6e-17: the group is listed,
    // as 0.00; an exact cancellation is not.
    SummaryRun s("", "", {{"3.1", "", "", 0.1}, {"3.1", "", "", 0.2}, {"", "3.1", "", 0.3},
                          {"5.1", "", "", 0.3}, {"", "5.1", "", 0.3}});
    SP_09(s.r.run);
    EXPECT_EQ(s.shown(), summary_rows({.opening_assets = "0.00", .opening_liabilities = "0.00",
                                       .before_assets = "0.00", .before_liabilities = "0.00",
                                       .groups = {"0.00"},
                                       .after_assets = "0.00", .after_liabilities = "0.00",
                                       .after_other = "0.00"}));
}

TEST(Summary, StatusProgressAndTheErrorTableLeftBehind) {
    // Four lines set MAXREG_G to 4; the last line has no account at all.
    SummaryRun s("", "", {{"1.1", "", "", 1}, {"1.1", "", "", 2}, {"", "2.1", "", 3}, {"", "", "", 4}});
    // A row left in the error table (area 2) from before; the count of 14 below shows that it does
    // not survive SP_09.
    table::Table& e = s.r.run.ws.area(2);
    e.append();
    e.set(e.field("coderro"), "021");
    e.set(e.field("linha"), 7.0);
    e.set(e.field("descri"), "left from before");
    // Area 5 is made current before the run, so the run does not start with the error table's area
    // selected.
    s.r.run.ws.select(5);

    SP_09(s.r.run);

    auto statuses = s.r.window.of_kind(Kind::Status);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].text, "Periodo de 01/01 a 31/12/2019");
    std::vector<int> progress;
    for (const auto& ev : s.r.window.of_kind(Kind::Progress)) progress.push_back(ev.position);
    EXPECT_EQ(progress, (std::vector<int>{0, 25, 50, 75, 100}));
    // The window comes last, after the status and the full bar.
    EXPECT_EQ(s.r.window.events.back().kind, Kind::Report);

    // Only descri is written: coderro blank and linha 0 on every row; the
    // blank rows hold nothing at all.
    const std::vector<std::string> rows = s.shown();
    EXPECT_EQ(e.count(), 14);
    long k = 0;
    for (e.go_top(); !e.eof(); e.skip(), ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(e.padded(e.field("coderro")), "   ");
        EXPECT_EQ(e.number(e.field("linha")), 0);
        // Row k of the table equals row k of the window, so the window lists the table's rows in
        // their order.
        EXPECT_EQ(e.text(e.field("descri")), rows.at(k));
    }
    EXPECT_EQ(rows.at(1), "");
    EXPECT_EQ(s.r.run.ws.area(17).order(), 0);
}

TEST(Summary, StatusShowsTheDayAndMonthOfTheStartAndTheWholeEnd) {
    // The period set after construction replaces SummaryRun's 2019 dates; 7 March 2020 then shows
    // as 07/03, without its year.
    SummaryRun s("", "", {});
    s.r.run.st.DAP1.set(ymd(2020, 3, 7));
    s.r.run.st.DAP2.set(ymd(2021, 2, 28));
    SP_09(s.r.run);
    auto statuses = s.r.window.of_kind(Kind::Status);
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].text, "Periodo de 07/03 a 28/02/2021");
}

}  // namespace
}  // namespace sped
