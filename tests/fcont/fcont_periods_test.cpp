// The FCONT periods: which periods run, their first and last days, and
// which journal lines count in a period's opening balance and in its
// debits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fcont/fcont_fixture.h"

namespace sped::test {
namespace {

// Two accounts and one regular line a month apart from 2018 to 2020, each
// of an amount of its own, so a period's I155 of account 1 shows which
// lines went to its opening balance (saldo) and which to its debits.
FcontExport journal_over_three_years() {
    FcontExport e;
    e.chart = {"1|CAIXA|A||1||01|01012018", "2|CAPITAL|A||1||03|01012018"};
    e.journal = {
        "1|10112018|1|2||1,00|L1",  "2|10012019|1|2||2,00|L2",  "3|20022019|1|2||4,00|L3",
        "4|10052019|1|2||8,00|L4",  "5|10082019|1|2||16,00|L5", "6|10112019|1|2||32,00|L6",
        "7|10022020|1|2||64,00|L7",
    };
    return e;
}

struct PeriodCase {
    const char* name;
    const char* assessment;
    const char* start;
    const char* end;
    std::vector<std::string> expected;  // the I150 and I350 lines, and the I155 of account 1
};

TEST(FcontPeriods, WhichPeriodsRunAndWhatTheyCount) {
    const PeriodCase cases[] = {
        {"annual: the book period itself", "A", "15022019", "31122019",
         {"|I150|15022019|31122019|", "|I155|1||3,00|D|60,00|0,00|63,00|D|", "|I350|31122019|"}},
        {"quarters of 2019", "T", "01012019", "31122019",
         {"|I150|01012019|31032019|", "|I155|1||1,00|D|6,00|0,00|7,00|D|",
          "|I150|01042019|30062019|", "|I155|1||7,00|D|8,00|0,00|15,00|D|",
          "|I150|01072019|30092019|", "|I155|1||15,00|D|16,00|0,00|31,00|D|",
          "|I150|01102019|31122019|", "|I155|1||31,00|D|32,00|0,00|63,00|D|",
          "|I350|31032019|", "|I350|30062019|", "|I350|30092019|", "|I350|31122019|"}},
        // The first quarter keeps its first day: L2 of 10/01 is one of its debits.
        {"start 15/02", "T", "15022019", "31122019",
         {"|I150|01012019|31032019|", "|I155|1||1,00|D|6,00|0,00|7,00|D|",
          "|I150|01042019|30062019|", "|I155|1||7,00|D|8,00|0,00|15,00|D|",
          "|I150|01072019|30092019|", "|I155|1||15,00|D|16,00|0,00|31,00|D|",
          "|I150|01102019|31122019|", "|I155|1||31,00|D|32,00|0,00|63,00|D|",
          "|I350|31032019|", "|I350|30062019|", "|I350|30092019|", "|I350|31122019|"}},
        {"start 31/03: the first quarter does not end after it", "T", "31032019", "31122019",
         {"|I150|01042019|30062019|", "|I155|1||7,00|D|8,00|0,00|15,00|D|",
          "|I150|01072019|30092019|", "|I155|1||15,00|D|16,00|0,00|31,00|D|",
          "|I150|01102019|31122019|", "|I155|1||31,00|D|32,00|0,00|63,00|D|",
          "|I350|30062019|", "|I350|30092019|", "|I350|31122019|"}},
        {"end 15/05: the second quarter ends after it", "T", "01012019", "15052019",
         {"|I150|01012019|31032019|", "|I155|1||1,00|D|6,00|0,00|7,00|D|", "|I350|31032019|"}},
        {"01/10/2018 to 31/03/2019: quarters of 2019 only", "T", "01102018", "31032019",
         {"|I150|01012019|31032019|", "|I155|1||1,00|D|6,00|0,00|7,00|D|", "|I350|31032019|"}},
        {"quarters of 2020", "T", "01012020", "30062020",
         {"|I150|01012020|31032020|", "|I155|1||63,00|D|64,00|0,00|127,00|D|",
          "|I150|01042020|30062020|", "|I155|1||127,00|D|0,00|0,00|127,00|D|",
          "|I350|31032020|", "|I350|30062020|"}},
        {"no period at all", "T", "01012019", "30032019", {}},
    };
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.name);
        FcontExport e = journal_over_three_years();
        e.assessment = c.assessment;
        e.start = c.start;
        e.end = c.end;
        std::vector<std::string> got;
        for (const std::string& line : lines_of(convert(e.text()), {"I150", "I155", "I350", "I355"}))
            if (line.rfind("|I155|2|", 0) != 0) got.push_back(line);
        EXPECT_EQ(got, c.expected);
    }
}

}  // namespace
}  // namespace sped::test
