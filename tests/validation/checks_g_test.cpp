// The rules of the journal entry lines: lookups, amounts and the day
// balance of every date run.
#include <gtest/gtest.h>

#include "common/tables.h"
#include "validation/check_fixture.h"
#include "validation/checks.h"

namespace sped::test {
namespace {

// A chart with a synthetic and two analytic accounts, and two histories.
CheckRun& chart(CheckRun& r) {
    // Only "1" is synthetic (type S). "1.01" and "2.01" are analytic, so only they take journal
    // amounts without a 022.
    r.add('E', 1, {{"campo02", "1"}, {"campo04", "S"}, {"campo06", "1"}});
    r.add('E', 2, {{"campo02", "1.01"}, {"campo04", "A"}, {"campo05", "1"}, {"campo06", "2"}});
    r.add('E', 3, {{"campo02", "2.01"}, {"campo04", "A"}, {"campo05", "1"}, {"campo06", "2"}});
    // The only history codes a journal line may name; "001" is the one line() gives by default.
    r.add('F', 4, {{"campo02", "001"}});
    r.add('F', 5, {{"campo02", "002"}});
    return r;
}

// A journal line with entry number 1 and history 001.
void line(CheckRun& r, double at, Date day, std::string_view debit, std::string_view credit,
          double amount, std::string_view history = "001") {
    // The date is stored twice, in campo03 and in data, and the entry number campo02 is always
    // 1.0, so only the accounts, history and amount vary between calls.
    r.add('G', at, {{"campo02", 1.0}, {"campo03", day}, {"data", day}, {"campo04", debit},
                    {"campo05", credit}, {"campo06", history}, {"campo07", amount}});
}

// Builds the 025 text as the check writes it. For a day with 100.00 debited and 90.50 credited it
// is balance_text("01/03/2019", "100.00", "90.50").
std::string balance_text(const std::string& day, const std::string& debit,
                         const std::string& credit) {
    return "Possui diferenca de Valores no dia " + day + " Debito = " + debit + " e Credito = " +
           credit;
}

const Date kMarch1 = ymd(2019, 3, 1);
const Date kMarch2 = ymd(2019, 3, 2);

TEST(VerificaG, UnbalancedDayNamesItsLastOneSidedLine) {
    struct Case {
        double credit;
        std::vector<Entry> expected;
    };
    const Case cases[] = {
        {100.00, {}},
        {90.50, {{"025", 11, balance_text("01/03/2019", "100.00", "90.50")}}},
        // Sums that differ only below the second decimal balance.
        {100.004, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.credit);
        CheckRun r;
        chart(r);
        line(r, 10, kMarch1, "1.01", "", 100.00);
        line(r, 11, kMarch1, "", "2.01", c.credit);
        VERIFICA_G(r.run);
        EXPECT_EQ(r.entries(), c.expected);
    }
}

TEST(VerificaG, DateRunsFollowExportOrder) {
    CheckRun r;
    chart(r);
    line(r, 10, kMarch1, "1.01", "", 1);
    line(r, 11, kMarch1, "1.01", "", 2);
    line(r, 12, kMarch2, "", "2.01", 4);
    line(r, 13, kMarch1, "1.01", "", 8);
    VERIFICA_G(r.run);
    EXPECT_EQ(r.entries(), (std::vector<Entry>{
                               {"025", 11, balance_text("01/03/2019", "3.00", "0.00")},
                               {"025", 12, balance_text("02/03/2019", "0.00", "4.00")},
                               {"025", 13, balance_text("01/03/2019", "8.00", "0.00")},
                           }));
}

// A line naming both accounts, or neither, never tips the balance. March 1 holds only such lines,
// and March 2 sets its 30.00 debit against its 30.00 credit.
TEST(VerificaG, TwoSidedAndEmptyLinesNeverUnbalanceADay) {
    CheckRun r;
    chart(r);
    line(r, 10, kMarch1, "1.01", "2.01", 500);
    line(r, 11, kMarch1, "", "", 70);
    line(r, 12, kMarch2, "1.01", "", 30);
    line(r, 13, kMarch2, "1.01", "2.01", 99);
    line(r, 14, kMarch2, "", "2.01", 30);
    VERIFICA_G(r.run);
    EXPECT_TRUE(r.entries().empty());
}

// Every line without a date gets 020. A dateless run is compared only when a dated line follows
// it, and its date then shows as blanks in the 025 text.
TEST(VerificaG, EmptyDatesAtTheEndAreNeverComparedButInTheMiddleAre) {
    const std::string no_date = "Informe uma Data Valida";
    {
        SCOPED_TRACE("at the end");
        CheckRun r;
        chart(r);
        line(r, 10, kMarch1, "1.01", "", 5);
        line(r, 11, kMarch1, "", "2.01", 5);
        line(r, 12, Date(), "1.01", "", 7);
        line(r, 13, Date(), "1.01", "", 1);
        VERIFICA_G(r.run);
        EXPECT_EQ(r.entries(), (std::vector<Entry>{{"020", 12, no_date}, {"020", 13, no_date}}));
    }
    {
        SCOPED_TRACE("in the middle");
        CheckRun r;
        chart(r);
        line(r, 10, kMarch1, "1.01", "", 5);
        line(r, 11, kMarch1, "", "2.01", 5);
        line(r, 12, Date(), "1.01", "", 7);
        // The credit 7 falls in the March 2 run, not the dateless one, so both runs fail, each on
        // its own one-sided line.
        line(r, 13, kMarch2, "", "2.01", 7);
        VERIFICA_G(r.run);
        EXPECT_EQ(r.entries(), (std::vector<Entry>{
                                   {"020", 12, no_date},
                                   {"025", 12, balance_text("  /  /    ", "7.00", "0.00")},
                                   {"025", 13, balance_text("02/03/2019", "0.00", "7.00")},
                               }));
    }
    {
        SCOPED_TRACE("only empty dates");
        CheckRun r;
        chart(r);
        line(r, 10, Date(), "1.01", "", 7);
        VERIFICA_G(r.run);
        EXPECT_EQ(r.entries(), (std::vector<Entry>{{"020", 10, no_date}}));
    }
}

// Sums are shown in 12 characters. 999999999.99 fills them exactly, while 1000000000.00 needs 13
// and becomes twelve asterisks.
TEST(VerificaG, SumsTooWideForTheTextShowAsterisks) {
    struct Case {
        double debit;
        const char* shown;
    };
    const Case cases[] = {{1000000000.00, "************"},
                          {999999999.99, "999999999.99"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        CheckRun r;
        chart(r);
        line(r, 10, kMarch1, "1.01", "", c.debit);
        VERIFICA_G(r.run);
        EXPECT_EQ(r.entries(), (std::vector<Entry>{
                                   {"025", 10, balance_text("01/03/2019", c.shown, "0.00")}}));
    }
}

TEST(VerificaG, NegativeAmountsAreSummedWithTheirSign) {
    CheckRun r;
    chart(r);
    line(r, 10, kMarch1, "1.01", "", -20);
    line(r, 11, kMarch1, "", "2.01", 0.004);  // stored as 0.00
    VERIFICA_G(r.run);
    EXPECT_EQ(r.entries(), (std::vector<Entry>{
                               {"024", 11, "Valor deve ser informado"},
                               {"025", 11, balance_text("01/03/2019", "-20.00", "0.00")},
                               {"030", 10, "Valor deve ser positivo"},
                           }));
}

// Codes are matched whole. "1.0" and "00" are only the start of known codes, and " 1.01" has a
// leading blank, so none of them is found.
TEST(VerificaG, AccountAndHistoryLookups) {
    const std::string synthetic = "Lancamento em conta Sintetica";
    const std::string history = "Historico Padrao Nao Cadastrado";
    struct Case {
        const char* name;
        const char* debit;
        const char* credit;
        const char* history;
        std::vector<Entry> expected;
    };
    // The debit side is checked before the credit side, and 022 applies to each side naming "1".
    // An empty history or account is not looked up, and a line with neither account raises no 025.
    const Case cases[] = {
        {"known accounts", "1.01", "2.01", "001", {}},
        {"unknown debit", "9", "2.01", "001", {{"021", 7, "Conta de Debito nao cadastrada"}}},
        {"unknown credit", "1.01", "1.0", "001", {{"021", 7, "Conta de Credito nao cadastrada"}}},
        {"both unknown, debit first",
         "8",
         "9",
         "001",
         {{"021", 7, "Conta de Debito nao cadastrada"}, {"021", 7, "Conta de Credito nao cadastrada"}}},
        {"leading blank", " 1.01", "2.01", "001", {{"021", 7, "Conta de Debito nao cadastrada"}}},
        {"synthetic on both sides", "1", "1", "001", {{"022", 7, synthetic}, {"022", 7, synthetic}}},
        {"unknown history", "1.01", "2.01", "003", {{"023", 7, history}}},
        {"history prefix of a code", "1.01", "2.01", "00", {{"023", 7, history}}},
        {"empty history not sought", "1.01", "2.01", "", {}},
        {"no accounts", "", "", "001", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckRun r;
        chart(r);
        line(r, 7, kMarch1, c.debit, c.credit, 10, c.history);
        VERIFICA_G(r.run);
        EXPECT_EQ(r.entries(), c.expected);
    }
}

TEST(VerificaG, EntryNumberBeforeDateOnEachLine) {
    CheckRun r;
    chart(r);
    r.add('G', 3, {{"campo04", "1.01"}, {"campo05", "2.01"}, {"campo06", "001"}, {"campo07", 5.0}});
    r.add('G', 4, {{"campo03", kMarch1}, {"data", kMarch1}, {"campo04", "1.01"},
                   {"campo05", "2.01"}, {"campo06", "001"}, {"campo07", 5.0}});
    VERIFICA_G(r.run);
    EXPECT_EQ(r.entries(), (std::vector<Entry>{
                               {"020", 3, "Informe a sequencia de lancamento"},
                               {"020", 3, "Informe uma Data Valida"},
                               {"020", 4, "Informe a sequencia de lancamento"},
                           }));
}

TEST(VerificaG, SetsTheLineCountAndLeavesTheTablesInTheirOrders) {
    CheckRun r;
    chart(r);
    line(r, 10, kMarch2, "1.01", "2.01", 1);
    line(r, 11, kMarch1, "1.01", "2.01", 1);
    line(r, 12, kMarch1, "1.01", "2.01", 1);
    r.run.ws.area(tables::BLOCO_E.area).set_order(0);
    VERIFICA_G(r.run);
    // MAXREG_G ends at the number of journal lines, 3 here.
    EXPECT_EQ(r.run.st.MAXREG_G.get("MAXREG_G"), 3);
    // The chart goes back to order 1 although the test left it at 0. The histories also end on
    // order 1, and the journal stays on order 0.
    EXPECT_EQ(r.run.ws.area(tables::BLOCO_E.area).order(), 1);
    EXPECT_EQ(r.run.ws.area(tables::BLOCO_F.area).order(), 1);
    EXPECT_EQ(r.run.ws.area(tables::BLOCO_G.area).order(), 0);
    EXPECT_EQ(r.run.ws.current_area(), tables::BLOCO_G.area);
    EXPECT_EQ(r.progress(), (std::vector<int>{0, 33, 66, 100}));
    EXPECT_EQ(r.statuses(), std::vector<std::string>{"Verificando Bloco G"});
}

TEST(VerificaG, EmptyJournal) {
    CheckRun r;
    chart(r);
    VERIFICA_G(r.run);
    EXPECT_TRUE(r.entries().empty());
    // Even with no journal line the count reads 1, while the bar stays at its starting 0.
    EXPECT_EQ(r.run.st.MAXREG_G.get("MAXREG_G"), 1);
    EXPECT_EQ(r.progress(), std::vector<int>{0});
}

// A journal checked on helper threads, in stretches of whole date runs,
// gives the entries of the one pass in its order, the same bar and the same
// rows the chart and the histories are left on. Every rule breaks
// somewhere, and days fail to balance in every stretch, at its end too.
TEST(VerificaG, OnHelperThreadsAsInOnePass) {
    struct Outcome {
        std::vector<Entry> entries;
        std::vector<int> progress;
        std::string chart_row, history_row;
    };
    // Builds the same journal each time. helpers_from goes into settings.ahead_from_lines, where 1
    // << 30 keeps this journal in one pass and 1 hands it to helper threads.
    auto check = [](std::size_t helpers_from) {
        CheckRun r;
        r.run.st.settings.ahead_from_lines = helpers_from;
        chart(r);
        double at = 10;
        // Two lines of a day before, so that the thirds of the journal fall
        // inside days.
        line(r, at++, ymd(2019, 2, 28), "1.01", "2.01", 1);
        line(r, at++, ymd(2019, 2, 28), "1.01", "2.01", 1);
        for (int day = 1; day <= 24; ++day) {
            const Date d = ymd(2019, 3, day);
            // A one-sided debit first and, on most days, the credit that
            // balances it last: a stretch that cut a day would see a part
            // of it unbalanced.
            line(r, at++, d, "1.01", "", 10.25 + day);
            for (int k = 0; k < 6; ++k) line(r, at++, d, "1.01", "2.01", 3);
            // Days 1, 7, 13 and 19 get an unknown debit, the synthetic "1" as credit and the
            // unknown history "777".
            if (day % 6 == 1) line(r, at++, d, "9.99", "1", 4, "777");     // unknown, synthetic, history
            // Days 2, 9, 16 and 23 get a zero amount.
            if (day % 7 == 2) line(r, at++, d, "2.01", "1.01", 0);         // amount zero
            // Days 4, 13 and 22 get a negative amount.
            if (day % 9 == 4) line(r, at++, d, "2.01", "1.01", -2);        // negative
            // Days 5, 13 and 21 get a line without campo02.
            if (day % 8 == 5)
                r.add('G', at++, {{"campo03", d}, {"data", d}, {"campo04", "1.01"}, {"campo05", "2.01"},
                                   {"campo06", "002"}, {"campo07", 1.0}});  // no entry number
            // Days 4, 8, 12, 16, 20 and 24 keep their one-sided debit unbalanced. Day 24 is the
            // last dated day, so the final stretch ends on an unbalanced day.
            if (day % 4 != 0) line(r, at++, d, "", "2.01", 10.25 + day);
        }
        line(r, at++, Date(), "1.01", "2.01", 2);  // an empty date: a run never compared
        VERIFICA_G(r.run);
        table::Table& e = r.run.ws.area(tables::BLOCO_E.area);
        table::Table& f = r.run.ws.area(tables::BLOCO_F.area);
        // The campo02 text of each table's current row shows where the check left the chart and
        // the histories.
        return Outcome{r.entries(), r.progress(), std::string(e.text(e.field("campo02"))),
                       std::string(f.text(f.field("campo02")))};
    };
    const Outcome one = check(std::size_t{1} << 30);
    const Outcome helpers = check(1);
    // More than 20 entries shows the journal really breaks its rules before the two outcomes are
    // compared.
    EXPECT_GT(one.entries.size(), 20u);
    EXPECT_EQ(helpers.entries, one.entries);
    EXPECT_EQ(helpers.progress, one.progress);
    EXPECT_EQ(helpers.chart_row, one.chart_row);
    EXPECT_EQ(helpers.history_row, one.history_row);
}

}  // namespace
}  // namespace sped::test
