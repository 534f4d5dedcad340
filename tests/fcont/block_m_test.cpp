// Block M: M020 by assessment type and one M030 per result that is not zero.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fcont/fcont_fixture.h"

namespace sped::test {
namespace {

struct BlockMCase {
    const char* name;
    FcontExport export_text;
    std::vector<std::string> expected;  // block M and the I150 lines
};

FcontExport quarterly(const char* end, std::vector<std::string> journal) {
    FcontExport e;
    e.assessment = "T";
    e.end = end;
    e.chart = {"1|CAIXA|A||1||01|01012019", "3|LUCROS|A||1||03|01012019",
               "4|RECEITAS|A||1||04|01012019"};
    e.journal = std::move(journal);
    return e;
}

TEST(FcontBlockM, ResultsOfThePeriods) {
    const BlockMCase cases[] = {
        {"no period at all", quarterly("30032019", {"1|10012019|1|4||10,00|"}),
         {"|M001|0|", "|M020|10|0|||||T|1||1111|", "|M990|3|"}},
        // A sale in the second quarter closed at its end: the ignored debit
        // of 1234,50 on the revenue account gives -1234.50. The first
        // quarter has no line and so no trial balance.
        {"the second quarter alone",
         quarterly("31122019", {"1|10042019|1|4||1234,50|", "2|30062019|4|3|002|1234,50|"}),
         {"|I150|01042019|30062019|", "|I150|01072019|30092019|", "|I150|01102019|31122019|",
          "|M001|0|", "|M020|10|0|||||T|1||1111|", "|M030|T02|1234,50|C|", "|M990|4|"}},
    };
    for (const BlockMCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lines_of(convert(c.export_text.text()), {"I150", "M001", "M020", "M025", "M030", "M990"}),
                  c.expected);
    }
}

}  // namespace
}  // namespace sped::test
