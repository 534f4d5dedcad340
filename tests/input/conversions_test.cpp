// TC_D and TC_V, the parser's readings of export dates and amounts.
#include <gtest/gtest.h>

#include <string>

#include "common/date.h"
#include "input/loading.h"
#include "load_fixture.h"

namespace sped::test {
namespace {

struct DateCase {
    std::string text;
    std::string expected;  // dd/mm/yyyy, "" for the empty date
};

TEST(TC_D, ReadsDdmmyyyy) {
    LoadFixture f;  // epoch 1974
    const DateCase cases[] = {
        {"31122019", "31/12/2019"}, {"01012020", "01/01/2020"}, {"29022020", "29/02/2020"},
        {"29022019", ""},           {"31022019", ""},           {"", ""},
        {"32012019", ""},           {"010174", "01/01/1974"},   {"010173", "01/01/2073"},
        {"0101", "01/01/2000"},     {"31122019xx", "31/12/2019"}, {"  122019", ""},
        {"ab122019", ""},           {"3112201", "31/12/0201"},
    };
    for (const DateCase& c : cases) {
        const Date d = TC_D(f.run, c.text);
        EXPECT_EQ(d.empty() ? std::string() : date_text(d), c.expected) << "text " << c.text;
    }
}

TEST(TC_V, ReadsDecimalCommaAmounts) {
    const std::pair<std::string, double> cases[] = {
        {"1234,56", 1234.56}, {"1.234,56", 1.234}, {"-10,00", -10.0}, {"", 0.0},
        {"abc", 0.0},         {" 12,50", 12.5},    {"12.5", 12.5},    {"1,2,3", 1.2},
        {"+7", 7.0},          {"5x", 5.0},         {"- 5", 0.0},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(TC_V(text), expected) << "text " << text;
}

TEST(TC_V, ReadsLongDigitRunsWhole) {
    EXPECT_EQ(TC_V(std::string(70, ' ') + "12,5"), 12.5);
    EXPECT_DOUBLE_EQ(TC_V("1" + std::string(79, '0') + ",5"), 1e79);
}

}  // namespace
}  // namespace sped::test
