// The month loop's trial balances from running sums: each month part must
// hold what the walk over the whole journal gives, bar included, and a sum
// too wide for its field must fail at the same addition with the same
// message, leaving the same sums behind.
#include "ecd/month_postings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/failure.h"
#include "common/tables.h"
#include "common/text.h"
#include "ecd/balan_chart.h"
#include "ecd/balan_fixture.h"
#include "ecd/trial_balance.h"

namespace sped::test::balan {
namespace {

Date last_of_month(Date d) {
    return Date::from_ymd(d.month() == 12 ? d.year() + 1 : d.year(), d.month() % 12 + 1, 1) - 1;
}

// What the trial balance of each month part leaves: its rows and its bar,
// or the failure and the rows it left.
struct MonthResult {
    std::vector<BalanRow> rows;
    std::vector<int> bar;
    std::string failure;
    friend bool operator==(const MonthResult&, const MonthResult&) = default;
};

struct Months {
    std::vector<MonthResult> months;
    bool running_sums = false;  // the running sums gave the last month
};

// The month parts of 2019 from January, each one's trial balance built as
// the month loop builds it, with or without the running sums; helper
// threads post for a journal of `helpers_from` lines or more. With the
// chart kept, as a writer keeps it, the builds copy it; `between(r, m)`
// runs before the build of month m (from 0).
constexpr std::size_t kOneThread = std::size_t{1} << 30;
struct Options {
    std::size_t helpers_from = kOneThread;
    bool kept_chart = false;
    std::function<void(BalanRun&, int)> between = {};
};
Months trial_balances(const std::function<void(BalanRun&)>& fill, bool running, int months,
                      const Options& options = {}) {
    BalanRun r;
    r.run.st.settings.helpers_from_lines = options.helpers_from;
    fill(r);
    r.checked();
    std::optional<RunScoped<MonthPostings>> scope;
    if (running) scope.emplace(r.run, &Run::month_postings, r.run);
    std::optional<RunScoped<BalanChart>> chart;
    if (options.kept_chart) chart.emplace(r.run, &Run::balan_chart);
    Months out;
    Date from = dmy(1, 1, 2019);
    for (int m = 0; m < months; ++m, from = last_of_month(from) + 1) {
        if (options.between) options.between(r, m);
        r.run.st.DAP1.set(from);
        r.run.st.DAP2.set(last_of_month(from));
        const std::size_t drawn = r.progress().size();
        MonthResult month;
        try {
            G_FAZBAL78(r.run);
        } catch (const RuntimeFailure& e) {
            month.failure = e.what();
        }
        month.rows = r.balan();
        const std::vector<int> bar = r.progress();
        month.bar.assign(bar.begin() + static_cast<long>(drawn), bar.end());
        out.months.push_back(month);
        if (!month.failure.empty()) break;
    }
    out.running_sums = running && r.run.month_postings->in_use();
    return out;
}

void chart(BalanRun& r) {
    r.opening_history("900");
    r.closing_history("901");
    r.account({.code = "1", .type = "S", .level = "1"});
    r.account({.code = "1.1", .parent = "1", .level = "2"});
    r.account({.code = "2", .type = "S", .level = "1"});
    r.account({.code = "2.1", .parent = "2", .level = "2"});
    r.account({.code = "3.1", .level = "1"});
}

TEST(MonthPostings, EveryMonthAsTheWalkOverTheWholeJournal) {
    // Out of date order, before and after the period, an opening entry in
    // February, one-sided lines, an unknown account and a closing entry.
    auto fill = [](BalanRun& r) {
        chart(r);
        r.line({.date = dmy(15, 12, 2018), .debit = "1.1", .credit = "2.1", .amount = 100});
        r.line({.date = dmy(10, 3, 2019), .debit = "1.1", .credit = "3.1", .amount = 300.25});
        r.line({.date = dmy(5, 1, 2019), .debit = "2.1", .credit = "1.1", .amount = 20.10});
        r.line({.date = dmy(1, 2, 2019), .debit = "3.1", .credit = "2.1", .amount = 50, .history = "900"});
        r.line({.date = dmy(11, 2, 2019), .debit = "1.1", .amount = 7.5});
        r.line({.date = dmy(12, 2, 2019), .debit = "9.9", .credit = "1.1", .amount = 5});
        r.line({.date = dmy(5, 1, 2020), .debit = "1.1", .credit = "3.1", .amount = 999.99});
        r.line({.date = dmy(31, 12, 2019), .debit = "3.1", .credit = "2.1", .amount = 0.07, .history = "901"});
    };
    const Months running = trial_balances(fill, true, 12);
    const Months walked = trial_balances(fill, false, 12);
    EXPECT_TRUE(running.running_sums);
    ASSERT_EQ(running.months.size(), 12u);
    EXPECT_EQ(running.months, walked.months);
    // Helper threads, for the running sums and for the walk, change nothing.
    EXPECT_EQ(trial_balances(fill, true, 12, {.helpers_from = 1}).months, walked.months);
    EXPECT_EQ(trial_balances(fill, false, 12, {.helpers_from = 1}).months, walked.months);
    // Nor does the chart kept as a writer keeps it, which every month copies.
    const Months kept = trial_balances(fill, true, 12, {.kept_chart = true});
    EXPECT_TRUE(kept.running_sums);
    EXPECT_EQ(kept.months, walked.months);

    // February by hand: what came before February is its opening balance,
    // the opening entry of February too.
    const std::vector<BalanRow> february = {
        {"1", 79.90, 7.5, 5, "01"},     {"1.1", 79.90, 7.5, 5, "01"}, {"2", -129.90, 0, 0, "02"},
        {"2.1", -129.90, 0, 0, "02"}, {"3.1", 50, 0, 0, "04"},
    };
    EXPECT_EQ(running.months[1].rows, february);
    // March carries February's movements into its opening balance.
    EXPECT_EQ(running.months[2].rows[1], (BalanRow{"1.1", 82.40, 300.25, 0, "01"}));
}

TEST(MonthPostings, LegsTooLargeForTheShortcutTakeTheWalk) {
    struct Case {
        const char* name;
        std::vector<JournalLine> lines;
        std::size_t failing_month;  // from 1; 0 for none
        const char* failing_field;
    };
    // A field of 15 with 2 decimals holds 999999999999.99 down to -99999999999.99.
    const double big = 600000000000.00, big_credit = 60000000000.00;
    const std::vector<Case> cases = {
        // February's debits add up to more than the field holds: the second
        // of them fails, as in the walk.
        {"a sum too wide in the second month",
         {{.date = dmy(2, 1, 2019), .debit = "1.1", .amount = big},
          {.date = dmy(2, 2, 2019), .debit = "1.1", .amount = big},
          {.date = dmy(3, 2, 2019), .debit = "1.1", .amount = big}},
         2, "debito_b"},
        // An opening balance too wide: the walk fails when it adds the
        // January credit to the one from before the period in February.
        {"an opening balance too wide",
         {{.date = dmy(2, 12, 2018), .credit = "2.1", .amount = big_credit},
          {.date = dmy(3, 1, 2019), .credit = "2.1", .amount = big_credit}},
         2, "saldo"},
        // The legs add up to more than a field holds, but no sum does.
        {"large legs, no sum too wide",
         {{.date = dmy(2, 1, 2019), .debit = "1.1", .credit = "2.1", .amount = big_credit},
          {.date = dmy(2, 2, 2019), .debit = "2.1", .credit = "1.1", .amount = big_credit}},
         0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fill = [&](BalanRun& r) {
            chart(r);
            for (const JournalLine& l : c.lines) r.line(l);
        };
        const Months running = trial_balances(fill, true, 4);
        const Months walked = trial_balances(fill, false, 4);
        EXPECT_FALSE(running.running_sums);
        EXPECT_EQ(running.months, walked.months);
        // The same with helper threads.
        const Months on_helpers = trial_balances(fill, true, 4, {.helpers_from = 1});
        EXPECT_FALSE(on_helpers.running_sums);
        EXPECT_EQ(on_helpers.months, walked.months);
        EXPECT_EQ(trial_balances(fill, false, 4, {.helpers_from = 1}).months, walked.months);
        if (c.failing_month == 0) {
            EXPECT_EQ(running.months.size(), 4u);
        } else {
            ASSERT_EQ(running.months.size(), c.failing_month);
            const std::string& failure = running.months.back().failure;
            EXPECT_NE(failure.find(std::string("too wide for field ") + c.failing_field), std::string::npos)
                << failure;
        }
    }
}

// A chart that changes between two months, its number of accounts the same,
// puts the accounts in other rows: the next month's sums must go to the
// rows the accounts are in then, as the walk puts them.
TEST(MonthPostings, AChartChangedBetweenMonthsIsFollowed) {
    auto fill = [](BalanRun& r) {
        chart(r);
        r.line({.date = dmy(5, 1, 2019), .debit = "1.1", .credit = "2.1", .amount = 10});
        r.line({.date = dmy(5, 2, 2019), .debit = "3.1", .credit = "1.1", .amount = 4});
        r.line({.date = dmy(5, 3, 2019), .debit = "1.1", .credit = "3.1", .amount = 1.25});
        r.line({.date = dmy(5, 4, 2019), .debit = "0.1", .credit = "2.1", .amount = 2});
    };
    // Before March, account 3.1 becomes 0.1: first in code order, it moves
    // every account before it one row on.
    auto rename = [](BalanRun& r, int month) {
        if (month != 2) return;
        table::Table& e = r.run.ws.area(tables::BLOCO_E.area);
        for (long k = 1; k <= e.count(); ++k) {
            e.go_to(k);
            if (trim(e.text(e.field("campo02"))) == "3.1") e.set(e.field("campo02"), "0.1");
        }
        r.checked();
    };
    const Months walked = trial_balances(fill, false, 5, {.between = rename});
    ASSERT_EQ(walked.months.size(), 5u);
    ASSERT_EQ(walked.months[3].rows.front().conta, "0.1");
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "chart kept" : "chart copied every month");
        EXPECT_EQ(trial_balances(fill, true, 5, {.kept_chart = kept, .between = rename}).months, walked.months);
    }
}

}  // namespace
}  // namespace sped::test::balan
