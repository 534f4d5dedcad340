// The trial balance of an FCONT period as its I155 and I355 lines and its
// result show it: natures, closing and opening entries, zero balances,
// rounding noise and duplicate chart codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/failure.h"
#include "fcont/fcont_fixture.h"

namespace sped::test {
namespace {

// History 001 opens, 002 closes. Closing entries of 31/12 against account
// 3 on every nature; account 6 has the nature "1*", which the chart check
// lets pass and which is tested as the text it is.
TEST(FcontTrialBalance, NaturesDecideWhatClosingEntriesCountAndWhereRowsGo) {
    FcontExport e;
    e.chart = {"1|CAIXA|A||1||01|01012019",   "2|FORNECEDORES|A||1||02|01012019",
               "3|LUCROS|A||1||03|01012019",  "4|RECEITAS|A||1||04|01012019",
               "5|DESPESAS|A||1||05|01012019", "6|OUTRAS|A||1||1*|01012019",
               "9|COMPENSACAO|A||1||09|01012019"};
    e.journal = {
        "1|31122018|4|3|002|7,00|closing entry before the period: opening balance",
        "2|15032019|5|2|001|5,00|opening entry inside the period",
        "3|10062019|4|1||100,00|regular", "4|10072019|6|1||3,00|regular",
        "5|10082019|9|1||9,00|regular",
        "6|31122019|1|3|002|10,00|", "7|31122019|2|3|002|20,00|", "8|31122019|4|3|002|40,00|",
        "9|31122019|3|5|002|50,00|", "10|31122019|9|3|002|90,00|", "11|31122019|6|3|002|60,00|",
    };
    const std::string out = convert(e.text());
    EXPECT_EQ(lines_of(out, {"I150", "I155", "I350", "I355", "M030"}),
              (std::vector<std::string>{
                  "|I150|01012019|31122019|",
                  "|I155|1||0,00||10,00|112,00|102,00|C|",
                  "|I155|2||5,00|C|20,00|0,00|15,00|D|",
                  "|I155|3||7,00|C|50,00|220,00|177,00|C|",
                  "|I155|6||0,00||3,00|0,00|3,00|D|",
                  "|I350|31122019|",
                  "|I355|4||107,00|D|",
                  "|I355|5||5,00|D|",
                  // The ignored legs: debits 40 (4), 90 (9), 60 (6), credit 50 (5).
                  "|M030|A00|140,00|C|",
              }));
}

// Balances that come to zero: an opening balance cancelled by credits keeps
// its row with a zero final balance and "D"; 0.10 + 0.70 - 0.80 and a
// period result that misses zero by a fraction count as zero.
TEST(FcontTrialBalance, ZeroFinalBalancesAreZeroInWholeCents) {
    FcontExport e;
    e.chart = {"1|CAIXA|A||1||01|01012019", "2|FORNECEDORES|A||1||02|01012019",
               "3|CAPITAL|A||1||03|01012019", "4|DESPESAS|A||1||04|01012019"};
    e.journal = {
        "1|31122018|1|3||100,00|", "2|10012019|3|1||100,00|",
        "3|31122018|4|3||100,00|", "4|10012019|3|4||100,00|",
        "5|31122018|2|3||0,10|",   "6|10012019|2|3||0,70|",   "7|10012019|3|2||0,80|",
    };
    const std::string out = convert(e.text());
    EXPECT_EQ(lines_of(out, {"I155", "I355", "M030", "M990"}),
              (std::vector<std::string>{
                  "|I155|1||100,00|D|0,00|100,00|0,00|D|",
                  "|I155|2||0,10|D|0,70|0,80|0,00|D|",
                  "|I155|3||200,10|C|200,80|0,70|0,00|D|",
                  "|I355|4||0,00|D|",
                  "|M990|3|",
              }));
}

// Two chart rows with one code: two I050 lines, each with its own I051;
// the amounts go to the first row, the second is zero and gets no I155.
TEST(FcontTrialBalance, DuplicateChartCodes) {
    FcontExport e;
    e.chart = {"1|CAIXA|A||1|10101|01|01012019", "2|CAPITAL|A||1||03|01012019",
               "1|CAIXA DE NOVO|A||1|10102|01|01012019"};
    e.journal = {"1|10012019|1|2||50,00|"};
    const std::string out = convert(e.text());
    EXPECT_EQ(lines_of(out, {"I050", "I051", "I155"}),
              (std::vector<std::string>{
                  "|I050|01012019|01|A|1|1||CAIXA|",
                  "|I051||1.01.01|",
                  "|I050|01012019|01|A|1|1||CAIXA DE NOVO|",
                  "|I051||1.01.02|",
                  "|I050|01012019|03|A|1|2||CAPITAL|",
                  "|I155|1||0,00||50,00|0,00|50,00|D|",
                  "|I155|2||0,00||0,00|50,00|50,00|C|",
              }));
}

// A leg finds its row by the prefix seek of its trimmed code: a code with a
// leading blank and the same code without it post to one row, a code that
// only begins a chart code posts to that code, and a code that begins none
// is ignored. Such codes break the account rule, so the export goes through
// the writer in-process.
TEST(FcontTrialBalance, LegsFindTheirRowByTheTrimmedCodeAsAPrefix) {
    FcontExport e;
    e.chart = {"1|CAIXA|A||1||01|01012019", "21|FORNECEDORES|A||1||02|01012019",
               "3|CAPITAL|A||1||03|01012019"};
    e.journal = {"1|10012019| 1|3||10,00|", "2|10012019|2|3||20,00|", "3|10012019|9|3||40,00|",
                 "4|10012019|1|3||5,00|"};
    const InProcess run = convert_in_process(e.text());
    EXPECT_FALSE(run.codes.empty());
    EXPECT_EQ(lines_of(run.output, {"I155", "M030"}),
              (std::vector<std::string>{
                  "|I155|1||0,00||15,00|0,00|15,00|D|",
                  "|I155|21||0,00||20,00|0,00|20,00|D|",
                  "|I155|3||0,00||0,00|75,00|75,00|C|",
                  "|M030|A00|40,00|C|",
              }));
}

// Every quarter finds the legs' rows as the first one did: the trimmed code
// as a prefix, a code that begins no chart code ignored; each quarter's
// opening balances are the legs dated before it.
TEST(FcontTrialBalance, EveryQuarterFindsTheRowsOfTheLegs) {
    FcontExport e;
    e.assessment = "T";
    e.chart = {"1|CAIXA|A||1||01|01012019", "21|FORNECEDORES|A||1||02|01012019",
               "3|CAPITAL|A||1||03|01012019"};
    e.journal = {"1|10012019| 1|3||10,00|", "2|10042019|2|3||20,00|", "3|10072019|9|3||40,00|",
                 "4|10102019|1|3||5,00|"};
    const InProcess run = convert_in_process(e.text());
    EXPECT_EQ(lines_of(run.output, {"I150", "I155"}),
              (std::vector<std::string>{
                  "|I150|01012019|31032019|",
                  "|I155|1||0,00||10,00|0,00|10,00|D|",
                  "|I155|3||0,00||0,00|10,00|10,00|C|",
                  "|I150|01042019|30062019|",
                  "|I155|1||10,00|D|0,00|0,00|10,00|D|",
                  "|I155|21||0,00||20,00|0,00|20,00|D|",
                  "|I155|3||10,00|C|0,00|20,00|30,00|C|",
                  "|I150|01072019|30092019|",
                  "|I155|1||10,00|D|0,00|0,00|10,00|D|",
                  "|I155|21||20,00|D|0,00|0,00|20,00|D|",
                  "|I155|3||30,00|C|0,00|40,00|70,00|C|",
                  "|I150|01102019|31122019|",
                  "|I155|1||10,00|D|5,00|0,00|15,00|D|",
                  "|I155|21||20,00|D|0,00|0,00|20,00|D|",
                  "|I155|3||70,00|C|0,00|5,00|75,00|C|",
              }));
}

// A closing leg on a result row is left out of its own quarter but counts,
// as every earlier leg does, in the opening balance of the quarters after
// it; an opening entry inside a quarter goes to that quarter's opening
// balance. A row whose legs come to zero in a quarter is left out of it.
TEST(FcontTrialBalance, LaterQuartersTakeEveryEarlierLegIntoTheOpeningBalance) {
    FcontExport e;
    e.assessment = "T";
    e.chart = {"1|CAIXA|A||1||01|01012019", "3|LUCROS|A||1||03|01012019", "4|RECEITAS|A||1||04|01012019"};
    e.journal = {"1|10012019|1|4||100,00|regular", "2|31032019|4|3|002|100,00|closing entry",
                 "3|15052019|3|1|001|30,00|opening entry"};
    const std::vector<std::string> later = {"|I155|1||70,00|D|0,00|0,00|70,00|D|",
                                            "|I155|3||70,00|C|0,00|0,00|70,00|C|"};
    const std::vector<std::string> expected = {
        "|I150|01012019|31032019|", "|I155|1||0,00||100,00|0,00|100,00|D|", "|I155|3||0,00||0,00|100,00|100,00|C|",
        "|I150|01042019|30062019|", later[0], later[1],
        "|I150|01072019|30092019|", later[0], later[1],
        "|I150|01102019|31122019|", later[0], later[1],
        "|I355|4||100,00|C|",
    };
    Settings helpers;
    helpers.helpers_from_lines = 1;
    for (const Settings& settings : {Settings{}, helpers})
        EXPECT_EQ(lines_of(convert_in_process(e.text(), settings).output, {"I150", "I155", "I355"}), expected);
}

// The legs summed by helper threads, a stretch each, give every quarter the
// sums of the walk line by line. A row whose legs could, in another order,
// take a sum out of its field is summed line by line: it keeps its sums when
// no partial sum leaves the field, and fails where the walk fails when one
// does.
TEST(FcontTrialBalance, LegsSummedOnHelperThreadsAsLineByLine) {
    FcontExport e;
    e.assessment = "T";
    e.chart = {"1|CAIXA|A||1||01|01012019", "2|FORNECEDORES|A||1||02|01012019",
               "3|CAPITAL|A||1||03|01012019", "4|RECEITAS|A||1||04|01012019",
               "5|DESPESAS|A||1||05|01012019"};
    for (int k = 0; k < 400; ++k) {
        const int month = k % 12 + 1, day = k % 27 + 1;
        const std::string date = (day < 10 ? "0" : "") + std::to_string(day) + (month < 10 ? "0" : "") +
                                 std::to_string(month) + "2019";
        const std::string debit = std::to_string(k % 5 + 1), credit = std::to_string((k % 5 + k % 3 + 2) % 5 + 1);
        const std::string history = k % 7 == 0 ? "001" : k % 11 == 0 ? "002" : "";
        e.journal.push_back(std::to_string(k + 1) + "|" + date + "|" + debit + "|" + credit + "|" + history + "|" +
                            std::to_string(k % 90 + 1) + ",25|");
    }
    Settings helpers;
    helpers.helpers_from_lines = 1;
    const InProcess one = convert_in_process(e.text());
    const InProcess ahead = convert_in_process(e.text(), helpers);
    EXPECT_EQ(one.codes, std::vector<std::string>{});
    EXPECT_EQ(lines_of(one.output, {"I155"}).size(), 12u);  // accounts 1 to 3, every quarter
    EXPECT_EQ(ahead.output, one.output);
    EXPECT_EQ(ahead.status, one.status);
    EXPECT_EQ(ahead.progress, one.progress);

    // Opening legs of 90 billion on account 1, one each way: the saldo
    // comes back to zero, but its legs together are wider than the field.
    FcontExport wide = e;
    wide.journal.push_back("401|31122018|1|3||90000000000,00|");
    wide.journal.push_back("402|31122018|3|1||90000000000,00|");
    const InProcess wide_one = convert_in_process(wide.text());
    EXPECT_EQ(convert_in_process(wide.text(), helpers).output, wide_one.output);
    EXPECT_EQ(lines_of(wide_one.output, {"I155"}), lines_of(one.output, {"I155"}));

    // Two credits of 60 billion to account 2's opening balance, then a debit
    // of as much: the second credit takes the saldo past the widest
    // negative sum of the field, though the saldo ends within it.
    FcontExport failing = e;
    failing.journal.push_back("401|31122018|3|2||60000000000,00|");
    failing.journal.push_back("402|31122018|3|2||60000000000,00|");
    failing.journal.push_back("403|31122018|2|3||60000000000,00|");
    auto failure = [&](const Settings& settings) {
        try {
            convert_in_process(failing.text(), settings);
        } catch (const RuntimeFailure& f) {
            return std::string(f.what());
        }
        return std::string("no failure");
    };
    const std::string expected = failure(Settings{});
    EXPECT_NE(expected, "no failure");
    EXPECT_EQ(failure(helpers), expected);
}

}  // namespace
}  // namespace sped::test
