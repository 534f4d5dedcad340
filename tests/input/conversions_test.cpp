// TC_D and TC_V, the parser's readings of export dates and amounts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/date.h"
#include "common/number.h"
#include "input/loading.h"
#include "load_fixture.h"

namespace sped::test {
namespace {

struct DateCase {
    std::string text;
    std::string expected;  // dd/mm/yyyy, "" for the empty date
};

// With the fixture's epoch of 1974, a two-digit year of 74 reads as 1974 and 73 as 2073.
// Impossible days such as 29/02/2019 give the empty date, and text past the eighth character is
// dropped. Day and month alone give 2000, and seven digits read the year 201 as 0201.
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
        // date_text is only called on a non-empty date, so the empty date compares as an empty
        // string.
        EXPECT_EQ(d.empty() ? std::string() : date_text(d), c.expected) << "text " << c.text;
    }
}

// Values compare exactly: the read stops at the first character that cannot continue the number.
// So 1.234,56 gives 1.234, 1,2,3 gives 1.2, 5x gives 5, and a blank after the sign gives 0.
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
    // Eighty digits before the comma are read whole; EXPECT_DOUBLE_EQ allows for the rounding of
    // 1e79.
    EXPECT_DOUBLE_EQ(TC_V("1" + std::string(79, '0') + ",5"), 1e79);
}

TEST(TC_D, EightDigitsReadAsTheirSlashedForm) {
    // Eight digits are read without building the text; the result must be
    // that of the slashed text, for every day, month and year kind.
    LoadFixture f;
    const int epoch = f.run.st.settings.epoch;
    char text[9] = {};
    for (int day = 0; day <= 39; ++day)
        for (int month = 0; month <= 13; ++month)
            for (int year : {0, 19, 73, 74, 99, 100, 1900, 2019, 2020, 9999}) {
                // Every looped value fits its width, so the text is always eight digits, and the
                // ninth byte holds the terminator.
                std::snprintf(text, sizeof text, "%02d%02d%04d", day, month, year);
                const std::string slashed = std::string(text, 2) + "/" +
                                            std::string(text + 2, 2) + "/" + std::string(text + 4, 4);
                ASSERT_EQ(TC_D(f.run, text), read_date(slashed, epoch)) << text;
            }
}

TEST(TC_V, ReadsAsTheTextWithPointsForCommas) {
    auto with_points = [](std::string s) {
        for (char& c : s)
            if (c == ',') c = '.';
        return read_number(s);
    };
    for (const std::string& text : std::vector<std::string>{
             "0,00", "-0,00", "12,345", "1,2.3", "1.2,3", ",5", "-,5", "9007199254740993,5",
          "12345678901234567890,12", "0," + std::string(30, '0') + "1", "\t+3,25 x", "1e5,5",
          std::string(400, '9') + ",1"}) {
        const double want = with_points(text);
        const double got = TC_V(text);
        // Checking the sign as well keeps -0,00 from passing as 0, since -0.0 == 0.0 is true.
        EXPECT_TRUE(got == want && std::signbit(got) == std::signbit(want)) << text;
    }
}

}  // namespace
}  // namespace sped::test
