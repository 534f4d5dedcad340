// The results before closing: I350 and the I355 lines over the BALAN of the
// last month part.
#include "ecd/results_before_closing.h"

#include <gtest/gtest.h>

#include <optional>

#include "common/tables.h"
#include "ecd/balan_fixture.h"
#include "ecd/period_legs.h"
#include "ecd/trial_balance.h"

namespace sped::test::balan {
namespace {

// BALAN as the month loop leaves it after the last month part: built for
// December, pruned and packed; then the book period again.
void last_month(BalanRun& r) {
    r.period(dmy(1, 12, 2019), dmy(31, 12, 2019));
    G_FAZBAL78(r.run);
    r.run.ws.select(tables::BALAN.area);
    ACERTAZERO(r.run);
    r.run.ws.current().pack();
    r.period(dmy(1, 1, 2019), dmy(31, 12, 2019));
}

TEST(ResultsBeforeClosing, ResultAccountsWithABalanceBeforeClosingEntries) {
    // The same from the legs an ECD writer sums by account for its period.
    for (const bool writer_legs : {false, true}) {
        SCOPED_TRACE(writer_legs ? "the writer's legs" : "the walk");
        BalanRun r;
        r.opening_history("900");
        r.opening_history("902");
        r.closing_history("901");
        r.closing_history("902");
        // Export order is not code order.
        r.account({.code = "4", .type = "S", .level = "1"});
        r.account({.code = "4.2", .parent = "4", .level = "2"});
        r.account({.code = "4.1", .parent = "4", .level = "2"});
        r.account({.code = "3", .type = "S", .level = "1"});
        r.account({.code = "3.1", .parent = "3", .level = "2", .referential = "301"});
        r.account({.code = "3.2", .parent = "3", .level = "2", .nature = "09"});
        r.account({.code = "3.3", .parent = "3", .level = "2"});
        r.account({.code = "3.5", .parent = "3", .level = "2"});
        r.account({.code = "1", .type = "S", .level = "1"});
        r.account({.code = "1.1", .parent = "1", .level = "2"});
        r.account({.code = "2", .type = "S", .level = "1"});
        r.account({.code = "2.1", .parent = "2", .level = "2"});
        r.referential({.code = "3.01", .nature = "04"});
        const Date may = dmy(10, 5, 2019);
        r.line({.date = may, .debit = "1.1", .credit = "3.1", .amount = 1500});
        // Closing entries bring 3.1 to zero; its balance before them is written.
        r.line({.date = dmy(31, 12, 2019), .debit = "3.1", .credit = "2.1", .amount = 1500,
                .history = "901"});
        r.line({.date = may, .debit = "4.1", .credit = "1.1", .amount = 250.50});
        // Before the period and opening entries count.
        r.line({.date = dmy(15, 12, 2018), .debit = "4.1", .credit = "2.1", .amount = 10});
        r.line({.date = dmy(1, 1, 2019), .debit = "4.2", .credit = "2.1", .amount = 30,
                .history = "900"});
        // A history in both lists is left out.
        r.line({.date = may, .debit = "4.2", .credit = "1.1", .amount = 7, .history = "902"});
        // Nature 09 and a synthetic account are skipped.
        r.line({.date = may, .debit = "1.1", .credit = "3.2", .amount = 40});
        r.line({.date = may, .debit = "4", .amount = 3});
        // A zero balance is skipped.
        r.line({.date = may, .debit = "3.3", .credit = "1.1", .amount = 5});
        r.line({.date = may, .debit = "1.1", .credit = "3.3", .amount = 5});
        // After the period.
        r.line({.date = dmy(2, 1, 2020), .debit = "1.1", .credit = "3.1", .amount = 99});
        // 3.5 is closed in March: zero in December, so pruned, though its
        // balance over the year without closing entries is not zero.
        r.line({.date = dmy(3, 3, 2019), .debit = "1.1", .credit = "3.5", .amount = 100});
        r.line({.date = dmy(31, 3, 2019), .debit = "3.5", .credit = "2.1", .amount = 100,
                .history = "901"});
        r.checked();
        last_month(r);
        ASSERT_TRUE(r.balan_row("3.5").conta.empty());
        const int bar_events = static_cast<int>(r.progress().size());
        std::optional<RunScoped<PeriodLegs>> legs;
        if (writer_legs) legs.emplace(r.run, &Run::period_legs, r.run);

        FREGI355(r.run);

        EXPECT_EQ(r.stored_lines(), (std::vector<std::string>{
                                        "|I350|31122019|",
                                        "|I355|3.1||1500,00|C|",
                                        "|I355|4.1||260,50|D|",
                                        "|I355|4.2||30,00|D|",
                                    }));
        // BALAN holds the unrolled sums without closing entries.
        EXPECT_EQ(r.balan_row("3.1"), (BalanRow{"3.1", 0, 0, 1500, "04"}));
        EXPECT_EQ(r.balan_row("4"), (BalanRow{"4", 0, 3, 0, "04"}));
        EXPECT_EQ(r.run.ws.current_area(), tables::BALAN.area);
        EXPECT_TRUE(r.run.ws.area(tables::BALAN.area).eof());
        // The bar: 0, then k / 13 before the k-th line.
        const std::vector<int> bar = r.progress();
        std::vector<int> tail(bar.begin() + bar_events, bar.end());
        EXPECT_EQ(tail, (std::vector<int>{0, 7, 15, 23, 30, 38, 46, 53, 61, 69, 76, 84, 92, 100}));
    }
}

TEST(ResultsBeforeClosing, WithoutResultBalancesTheI350LineStandsAlone) {
    BalanRun r;
    r.account({.code = "1", .level = "1"});
    r.account({.code = "2", .level = "1"});
    r.account({.code = "3", .level = "1"});
    r.line({.date = dmy(4, 4, 2019), .debit = "1", .credit = "2", .amount = 12});
    r.checked();
    last_month(r);
    r.period(dmy(1, 1, 2019), dmy(30, 6, 2019));
    FREGI355(r.run);
    EXPECT_EQ(r.stored_lines(), (std::vector<std::string>{"|I350|30062019|"}));
}

TEST(ResultsBeforeClosing, AmountsRoundAsTheFieldsStoreThem) {
    BalanRun r;
    r.account({.code = "3", .level = "1"});
    for (double v : {0.10, 0.20, 0.07})
        r.line({.date = dmy(4, 4, 2019), .credit = "3", .amount = v});
    r.line({.date = dmy(4, 4, 2019), .debit = "3", .amount = 0.37});
    r.line({.date = dmy(5, 4, 2019), .debit = "3", .amount = 0.005});  // stored as 0.01
    r.checked();
    last_month(r);
    FREGI355(r.run);
    EXPECT_EQ(r.stored_lines(), (std::vector<std::string>{"|I350|31122019|", "|I355|3||0,01|D|"}));
}

}  // namespace
}  // namespace sped::test::balan
