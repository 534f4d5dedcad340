// The month head's trial balance worked out in memory from the kept chart
// and the running sums must leave everything as the build step by step
// does: every field of every BALAN row, the order, the index, the I155
// lines, the bar and where the other tables stand; and a sum too wide for
// its field must still fail as the build fails.
#include "ecd/month_balance.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/failure.h"
#include "common/tables.h"
#include "ecd/balan_chart.h"
#include "ecd/balan_fixture.h"
#include "ecd/month_head.h"
#include "ecd/month_postings.h"
#include "records/line_append.h"

namespace sped::test::balan {
namespace {

Date last_of_month(Date d) {
    return Date::from_ymd(d.month() == 12 ? d.year() + 1 : d.year(), d.month() % 12 + 1, 1) - 1;
}

// Everything a month head leaves that anyone can read.
struct MonthState {
    std::vector<std::string> rows;   // every BALAN field, record order
    std::vector<long> code_order;    // BALAN's controlling order
    std::vector<std::string> lines;  // the I150/I151/I155 lines
    std::vector<int> bar;
    std::vector<long> places;  // recno and order of BLOCO_E, BLOCO_PR, BLOCO_G; BALAN's recno
    std::string failure;
    friend bool operator==(const MonthState&, const MonthState&) = default;
};

std::ostream& operator<<(std::ostream& os, const MonthState& m) {
    for (const std::string& row : m.rows) os << row << "\n";
    for (const long r : m.code_order) os << r << " ";
    os << "\n";
    for (const std::string& line : m.lines) os << line << "\n";
    for (const int p : m.bar) os << p << " ";
    os << "\nplaces";
    for (const long p : m.places) os << " " << p;
    return os << "\n" << m.failure;
}

std::vector<std::string> every_field(table::Table& t) {
    std::vector<std::string> rows;
    for (long r = 1; r <= t.count(); ++r) {
        t.go_to(r);
        std::string row = t.deleted() ? "*" : " ";
        for (std::size_t i = 0; i < t.def().fields.size(); ++i) row += t.padded({static_cast<int>(i)}) + "|";
        rows.push_back(row);
    }
    return rows;
}

// The first `months` month heads of 2019 from January, as the month loop
// runs them: with the writer's kept chart and the running sums (`at_once`),
// or without either, so every month is built step by step.
std::vector<MonthState> month_heads(void (*fill)(BalanRun&), MonthBook book, bool at_once, int months) {
    BalanRun r;
    fill(r);
    r.checked();
    r.run.ws.create(tables::SPI_150, false);
    std::optional<RunScoped<MonthPostings>> sums;
    std::optional<RunScoped<BalanChart>> chart;
    if (at_once) {
        sums.emplace(r.run, &Run::month_postings, r.run);
        chart.emplace(r.run, &Run::balan_chart);
    }
    std::vector<MonthState> out;
    Date from = dmy(1, 1, 2019);
    for (int m = 0; m < months; ++m, from = last_of_month(from) + 1) {
        r.run.ws.select(tables::BALAN.area);
        r.run.ws.close_area();
        r.run.st.DAP1.set(from);
        r.run.st.DAP2.set(last_of_month(from));
        // The other tables away from where a month head leaves them, so
        // that each month shows where its own head leaves them.
        for (const TableDef* def : {&tables::BLOCO_E, &tables::BLOCO_PR, &tables::BLOCO_G})
            r.run.ws.area(def->area).go_to(1);
        table::Table& lines = r.run.ws.area(tables::SPI_150.area);
        lines.zap();
        const std::size_t drawn = r.progress().size();
        MonthState month;
        try {
            write_month_head(r.run, book);
        } catch (const RuntimeFailure& e) {
            month.failure = e.what();
        }
        table::Table& balan = r.run.ws.area(tables::BALAN.area);
        month.places.push_back(balan.recno());
        for (balan.go_top(); !balan.eof(); balan.skip()) month.code_order.push_back(balan.recno());
        month.rows = every_field(balan);
        std::string buf;
        for (lines.go_top(); !lines.eof(); lines.skip()) month.lines.emplace_back(stored_line(lines, buf));
        const std::vector<int> bar = r.progress();
        month.bar.assign(bar.begin() + static_cast<long>(drawn), bar.end());
        for (const TableDef* def : {&tables::BLOCO_E, &tables::BLOCO_PR, &tables::BLOCO_G}) {
            const table::Table& t = r.run.ws.area(def->area);
            month.places.push_back(t.recno());
            month.places.push_back(t.order());
        }
        out.push_back(month);
        if (!month.failure.empty()) break;
    }
    return out;
}

// Synthetic chains with referential data and natures, an account that is
// its own parent and two that are each other's, zero analytic accounts,
// a zero block, codes of nine characters, a parent that takes another
// nature from its account, an opening and a closing entry, lines before the
// period and months without movement.
void chart_and_journal(BalanRun& r) {
    r.opening_history("900");
    r.closing_history("901");
    r.account({.code = "1", .type = "S", .level = "1", .referential = "1"});
    r.account({.code = "1.1", .parent = "1", .type = "S", .level = "2", .referential = "101"});
    r.account({.code = "1.1.01", .parent = "1.1", .level = "3", .referential = "10101"});
    r.account({.code = "1.1.02", .parent = "1.1", .level = "3", .nature = "01"});
    r.account({.code = "1.1.03.001", .parent = "1.1", .level = "4", .referential = "10102"});
    r.account({.code = "2", .type = "S", .level = "1"});
    r.account({.code = "2.1.01.01", .parent = "2", .level = "2"});
    r.account({.code = "2.1.01.02", .parent = "2", .level = "2", .referential = "20101"});
    r.account({.code = "3", .type = "S", .level = "1"});
    r.account({.code = "3.1", .parent = "3", .level = "2"});
    r.account({.code = "4", .parent = "4.1", .type = "S", .level = "1"});
    r.account({.code = "4.1", .parent = "4", .level = "2"});
    r.account({.code = "5", .parent = "5", .level = "1", .referential = "20101"});
    r.account({.code = "6", .type = "S", .level = "1"});
    r.account({.code = "6.1", .parent = "6", .level = "2", .nature = "09"});
    r.referential({.code = "1", .description = "ATIVO", .nature = "01", .statement_item = "X1"});
    r.referential({.code = "1.01", .description = "CIRCULANTE", .parent = "1", .nature = ""});
    r.referential({.code = "1.01.01", .description = "CAIXA", .parent = "1.01", .nature = "01",
                   .start = "01012019"});
    r.referential({.code = "2.01.01", .description = "FORNECEDORES", .nature = "02", .end = "31122030"});
    r.line({.date = dmy(20, 12, 2018), .debit = "1.1.01", .credit = "2.1.01.02", .amount = 1000});
    r.line({.date = dmy(5, 1, 2019), .debit = "1.1.03.001", .credit = "1.1.01", .amount = 250.75});
    r.line({.date = dmy(7, 1, 2019), .debit = "4.1", .credit = "5", .amount = 12.34});
    r.line({.date = dmy(1, 2, 2019), .debit = "1.1.01", .credit = "2.1.01.02", .amount = 99.99,
            .history = "900"});
    r.line({.date = dmy(15, 3, 2019), .debit = "2.1.01.02", .credit = "1.1.03.001", .amount = 250.75});
    r.line({.date = dmy(16, 3, 2019), .debit = "9.9", .credit = "4", .amount = 3});
    r.line({.date = dmy(17, 3, 2019), .debit = "6.1", .credit = "1.1.01", .amount = 45});
    r.line({.date = dmy(30, 4, 2019), .debit = "1.1.01", .credit = "2.1.01.02", .amount = 0.01,
            .history = "901"});
}

TEST(MonthBalance, AtOnceLeavesWhatTheBuildStepByStepLeaves) {
    for (const MonthBook book : {MonthBook::G, MonthBook::B}) {
        SCOPED_TRACE(book == MonthBook::G ? "book G" : "book B");
        const std::vector<MonthState> at_once = month_heads(chart_and_journal, book, true, 6);
        const std::vector<MonthState> stepwise = month_heads(chart_and_journal, book, false, 6);
        ASSERT_EQ(at_once.size(), 6u);
        for (std::size_t m = 0; m < at_once.size(); ++m) {
            SCOPED_TRACE("month " + std::to_string(m + 1));
            EXPECT_EQ(at_once[m], stepwise[m]);
        }
        // The books prune differently, and some rows go in every month.
        EXPECT_LT(at_once[0].rows.size(), 15u);
    }
}

TEST(MonthBalance, WorkedOutAtOnceFromTheSecondMonthOn) {
    BalanRun r;
    chart_and_journal(r);
    r.checked();
    r.run.ws.create(tables::SPI_150, false);
    const RunScoped<MonthPostings> sums(r.run, &Run::month_postings, r.run);
    const RunScoped<BalanChart> chart(r.run, &Run::balan_chart);
    r.run.st.DAP1.set(dmy(1, 1, 2019));
    r.run.st.DAP2.set(dmy(31, 1, 2019));
    // The first month starts the running sums and keeps the chart.
    std::vector<MonthBalanceRow> rows;
    EXPECT_FALSE(month_balance_at_once(r.run, MonthBook::G, rows));
    write_month_head(r.run, MonthBook::G);
    r.run.st.DAP1.set(dmy(1, 2, 2019));
    r.run.st.DAP2.set(dmy(28, 2, 2019));
    EXPECT_TRUE(month_balance_at_once(r.run, MonthBook::G, rows));
    // Its rows, as the table holds them.
    table::Table& balan = r.run.ws.area(tables::BALAN.area);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(balan.count()));
    for (balan.go_top(); const MonthBalanceRow& row : rows) {
        EXPECT_EQ(row.conta, balan.text(balan.field("conta")));
        EXPECT_EQ(row.tipo, balan.text(balan.field("tipo")));
        EXPECT_EQ(row.saldo, balan.number(balan.field("saldo")));
        EXPECT_EQ(row.debito, balan.number(balan.field("debito_b")));
        EXPECT_EQ(row.credito, balan.number(balan.field("credito_b")));
        balan.skip();
    }
    // A month that does not follow the last one is not one the sums give.
    r.run.st.DAP1.set(dmy(1, 4, 2019));
    r.run.st.DAP2.set(dmy(30, 4, 2019));
    EXPECT_FALSE(month_balance_at_once(r.run, MonthBook::G, rows));
}

// Two accounts whose amounts fit their fields but not their sum in the
// parent: the roll-up of February fails as the build step by step fails.
void too_wide_in_february(BalanRun& r) {
    r.account({.code = "1", .type = "S", .level = "1"});
    r.account({.code = "1.1", .parent = "1", .level = "2"});
    r.account({.code = "1.2", .parent = "1", .level = "2"});
    r.line({.date = dmy(2, 1, 2019), .debit = "1.1", .amount = 1});
    r.line({.date = dmy(2, 2, 2019), .debit = "1.1", .amount = 600000000000.00});
    r.line({.date = dmy(3, 2, 2019), .debit = "1.2", .amount = 600000000000.00});
}

TEST(MonthBalance, ASumTooWideForItsFieldFailsAsStepByStep) {
    const std::vector<MonthState> at_once = month_heads(too_wide_in_february, MonthBook::G, true, 3);
    const std::vector<MonthState> stepwise = month_heads(too_wide_in_february, MonthBook::G, false, 3);
    ASSERT_EQ(at_once.size(), 2u);
    EXPECT_FALSE(at_once[1].failure.empty());
    EXPECT_EQ(at_once, stepwise);
}

}  // namespace
}  // namespace sped::test::balan
