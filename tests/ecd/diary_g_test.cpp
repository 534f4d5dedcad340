// The book G diary of a month part: two-sided lines as entries of their own
// in date order, then the other lines cut into entry groups whose rounded
// debit and credit sums meet; opening lines left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "month_fixture.h"

namespace sped::test {
namespace {

// One journal line of a case. An empty debit or credit makes it one-sided. `code` is the history
// code and `text` is the line's own history.
struct Line {
    double entry;
    Date date;
    std::string_view debit, credit;
    double amount;
    std::string_view code = "";
    std::string_view text = "";
};

// A chart of two classes, the histories the cases name, March 2019.
void march(MonthRun& f) {
    // Lines in the cases post only to 11101 and 21101. The other accounts give them their parents.
    f.account("1", "S");
    f.account("11", "S", "1", "2");
    f.account("11101", "A", "11", "3");
    f.account("2", "S");
    f.account("21", "S", "2", "2");
    f.account("21101", "A", "21", "3");
    // History 7 prefixes the own text, as in "PAGTO CONF NF 123". In the cases, a line with
    // history 900 is left out of the diary, and history 901 marks an entry with E.
    f.history("7", "PAGTO CONF NF");
    f.history("ABC", "X");
    f.history("5", "X");
    f.history("900", "ABERTURA");
    f.history("901", "ENCERRAMENTO");
    f.period(ymd(2019, 3, 1), ymd(2019, 3, 31));
}

// Builds the March fixture, adds the lines, runs book G and returns only the stored lines whose id
// starts with I2, that is I200 and I250.
std::vector<std::string> diary_of(const std::vector<Line>& lines) {
    MonthRun f;
    march(f);
    for (const Line& l : lines) f.line(l.entry, l.date, l.debit, l.credit, l.amount, l.code, l.text);
    f.run_g();
    return f.store({"I2"});
}

const Date d02 = ymd(2019, 3, 2), d03 = ymd(2019, 3, 3), d04 = ymd(2019, 3, 4),
           d05 = ymd(2019, 3, 5);

struct Case {
    const char* name;
    std::vector<Line> lines;
    std::vector<std::string> diary;
};

TEST(BookGDiary, EntriesAndGroups) {
    const std::vector<Case> cases = {
        {"two-sided line with standard and own history",
         {{15, d05, "11101", "21101", 1250.5, "7", "123"}},
         {"|I200|15|05032019|1250,50|N||", "|I250|11101||1250,50|D||7|PAGTO CONF NF 123||",
          "|I250|21101||1250,50|C||7|PAGTO CONF NF 123||"}},
        {"two-sided lines by date, one date in export order",
         {{1, d05, "11101", "21101", 10, "", "A"},
          {2, d03, "11101", "21101", 20, "", "B"},
          {3, d03, "21101", "11101", 30, "", "C"}},
         {"|I200|2|03032019|20,00|N||", "|I250|11101||20,00|D|||B||", "|I250|21101||20,00|C|||B||",
          "|I200|3|03032019|30,00|N||", "|I250|21101||30,00|D|||C||", "|I250|11101||30,00|C|||C||",
          "|I200|1|05032019|10,00|N||", "|I250|11101||10,00|D|||A||", "|I250|21101||10,00|C|||A||"}},
        {"one group of 100 against 60 and 40",
         {{20, d02, "11101", "", 100, "", "X"},
          {21, d02, "", "21101", 60, "", "Y"},
          {22, d02, "", "21101", 40, "", "Z"}},
         {"|I200|20|02032019|100,00|N||", "|I250|11101||100,00|D|||X||",
          "|I250|21101||60,00|C|||Y||", "|I250|21101||40,00|C|||Z||"}},
        {"a group across dates, after the two-sided entries",
         {{30, d02, "11101", "", 100, "", "X"},
          {32, d04, "11101", "21101", 5, "", "T"},
          {31, d03, "", "21101", 100, "", "Y"}},
         {"|I200|32|04032019|5,00|N||", "|I250|11101||5,00|D|||T||", "|I250|21101||5,00|C|||T||",
          "|I200|30|02032019|100,00|N||", "|I250|11101||100,00|D|||X||",
          "|I250|21101||100,00|C|||Y||"}},
        {"sums that never meet take the rest",
         {{40, d02, "11101", "", 100, "", "X"}, {41, d02, "", "21101", 99.99, "", "Y"}},
         {"|I200|40|02032019|100,00|N||", "|I250|11101||100,00|D|||X||",
          "|I250|21101||99,99|C|||Y||"}},
        {"0.10 + 0.20 meets 0.30 in cents",
         {{50, d02, "11101", "", 0.10, "", "A"},
          {51, d02, "11101", "", 0.20, "", "B"},
          {52, d02, "", "21101", 0.30, "", "C"},
          {53, d02, "11101", "", 5, "", "D"},
          {54, d02, "", "21101", 5, "", "E"}},
         {"|I200|50|02032019|0,30|N||", "|I250|11101||0,10|D|||A||", "|I250|11101||0,20|D|||B||",
          "|I250|21101||0,30|C|||C||", "|I200|53|02032019|5,00|N||", "|I250|11101||5,00|D|||D||",
          "|I250|21101||5,00|C|||E||"}},
        {"lines with neither account",
         {{60, d02, "", "", 7, "", "N1"},
          {61, d02, "11101", "", 100, "", "X"},
          {62, d02, "", "", 3, "", "N2"},
          {63, d02, "", "21101", 100, "", "Y"}},
         {"|I200|60|02032019|0,00|N||", "|I250|||7,00|C|||N1||", "|I200|61|02032019|100,00|N||",
          "|I250|11101||100,00|D|||X||", "|I250|||3,00|C|||N2||", "|I250|21101||100,00|C|||Y||"}},
        {"closing lines: two-sided, second and first member of a group",
         {{70, d03, "11101", "21101", 10, "901", "F"},
          {71, d04, "11101", "", 50, "", "G"},
          {72, d04, "", "21101", 50, "901", "H"},
          {73, d04, "11101", "", 20, "901", "I"},
          {74, d04, "", "21101", 20, "", "J"}},
         {"|I200|70|03032019|10,00|E||", "|I250|11101||10,00|D||901|ENCERRAMENTO F||",
          "|I250|21101||10,00|C||901|ENCERRAMENTO F||", "|I200|71|04032019|50,00|N||",
          "|I250|11101||50,00|D|||G||", "|I250|21101||50,00|C||901|ENCERRAMENTO H||",
          "|I200|73|04032019|20,00|E||", "|I250|11101||20,00|D||901|ENCERRAMENTO I||",
          "|I250|21101||20,00|C|||J||"}},
        {"opening lines, two-sided or not, are left out",
         {{80, d02, "11101", "21101", 10, "900", "O"},
          {81, d02, "11101", "", 10, "900", "O"},
          {82, d02, "", "21101", 10, "900", "O"},
          {83, d03, "11101", "21101", 1, "", "R"}},
         {"|I200|83|03032019|1,00|N||", "|I250|11101||1,00|D|||R||", "|I250|21101||1,00|C|||R||"}},
        {"entry numbers of ten digits",
         {{1234567890, d02, "11101", "21101", 1, "", "A"},
          {1234567891, d02, "11101", "", 2, "", "B"},
          {1234567892, d02, "", "21101", 2, "", "C"}},
         {"|I200|1234567890|02032019|1,00|N||", "|I250|11101||1,00|D|||A||",
          "|I250|21101||1,00|C|||A||", "|I200|1234567891|02032019|2,00|N||",
          "|I250|11101||2,00|D|||B||", "|I250|21101||2,00|C|||C||"}},
        {"standard history: pass 1 for any code, pass 2 for a code of non-zero value",
         {{90, d02, "11101", "21101", 1, "ABC", "Y"},
          {91, d02, "11101", "21101", 2, "5", "Y"},
          {92, d02, "11101", "21101", 3, "", "Y"},
          {93, d02, "11101", "", 4, "ABC", "Y"},
          {94, d02, "", "21101", 4, "5", "Y"},
          {95, d02, "11101", "", 6, "", "Y"},
          {96, d02, "", "21101", 6, "", "Y"}},
         {"|I200|90|02032019|1,00|N||", "|I250|11101||1,00|D||ABC|X Y||",
          "|I250|21101||1,00|C||ABC|X Y||", "|I200|91|02032019|2,00|N||",
          "|I250|11101||2,00|D||5|X Y||", "|I250|21101||2,00|C||5|X Y||",
          "|I200|92|02032019|3,00|N||", "|I250|11101||3,00|D|||Y||", "|I250|21101||3,00|C|||Y||",
          "|I200|93|02032019|4,00|N||", "|I250|11101||4,00|D||ABC|Y||",
          "|I250|21101||4,00|C||5|X Y||", "|I200|95|02032019|6,00|N||",
          "|I250|11101||6,00|D|||Y||", "|I250|21101||6,00|C|||Y||"}},
        {"only lines of the month part",
         {{100, ymd(2019, 2, 28), "11101", "21101", 1, "", "A"},
          {101, ymd(2019, 3, 1), "11101", "21101", 2, "", "B"},
          {102, ymd(2019, 3, 31), "11101", "21101", 3, "", "C"},
          {103, ymd(2019, 4, 1), "11101", "21101", 4, "", "D"},
          {104, ymd(2019, 2, 28), "11101", "", 5, "", "E"},
          {105, ymd(2019, 4, 1), "", "21101", 5, "", "F"}},
         {"|I200|101|01032019|2,00|N||", "|I250|11101||2,00|D|||B||", "|I250|21101||2,00|C|||B||",
          "|I200|102|31032019|3,00|N||", "|I250|11101||3,00|D|||C||",
          "|I250|21101||3,00|C|||C||"}},
    };
    for (const Case& c : cases) EXPECT_EQ(diary_of(c.lines), c.diary) << c.name;
}

TEST(BookGDiary, LineLongerThanOnePartReachesTheStore) {
    // A 200-character own text plus the 14-character history prefix must reach the store whole in
    // both I250 lines.
    const std::string own(200, 'Y');
    MonthRun f;
    march(f);
    f.line(1, d02, "11101", "21101", 1, "7", own);
    f.run_g();
    const std::string chist = "PAGTO CONF NF " + own;
    EXPECT_EQ(f.store({"I250"}), (std::vector<std::string>{"|I250|11101||1,00|D||7|" + chist + "||",
                                                            "|I250|21101||1,00|C||7|" + chist + "||"}));
}

// A month of thousands of lines, several pieces of each pass long, worked
// on the writer's thread and on helper threads: both give the diary the
// rules give. Triples share a date: a two-sided line, then a debit and a
// credit of one amount, which make a group of their own.
TEST(BookGDiary, ALongMonthOnHelperThreads) {
    // Triple t uses line numbers 3t+1, 3t+2 and 3t+3, so 2400 triples make 7200 journal lines.
    constexpr int kTriples = 2400;
    // Must match the amount t % 50 + 0.25 posted below. Triple 7 gives "7,25".
    auto amount_text = [](int t) { return std::to_string(t % 50) + ",25"; };
    auto date_text = [](int t) {
        // Triple t falls on day t % 28 + 1. For example, t = 30 falls on 03032019.
        const int day = t % 28 + 1;
        return std::string(day < 10 ? "0" : "") + std::to_string(day) + "032019";
    };
    std::vector<std::string> entries, groups;
    // The outer loop runs by day, and t steps by 28 from that day. This lists each date's triples
    // in export order, which is the order the diary uses. All two-sided entries come first, then
    // all groups in the same order.
    for (int day = 0; day < 28; ++day) {
        for (int t = day; t < kTriples; t += 28) {
            const std::string a = amount_text(t), d = date_text(t), k = std::to_string(3 * t);
            // A two-sided entry is numbered 3t+1 and carries text T(3t). The group that follows is
            // numbered after its first line, 3t+2. Its debit carries T(3t+1) and its credit
            // T(3t+2).
            entries.push_back("|I200|" + std::to_string(3 * t + 1) + "|" + d + "|" + a + "|N||");
            entries.push_back("|I250|11101||" + a + "|D|||T" + k + "||");
            entries.push_back("|I250|21101||" + a + "|C|||T" + k + "||");
            groups.push_back("|I200|" + std::to_string(3 * t + 2) + "|" + d + "|" + a + "|N||");
            groups.push_back("|I250|11101||" + a + "|D|||T" + std::to_string(3 * t + 1) + "||");
            groups.push_back("|I250|21101||" + a + "|C|||T" + std::to_string(3 * t + 2) + "||");
        }
    }
    std::vector<std::string> want = entries;
    want.insert(want.end(), groups.begin(), groups.end());

    // 2^30 is above the 7200 lines, so that run stays on the writer's thread. A threshold of 1
    // uses the helpers from the first line.
    for (const std::size_t helpers_from : {std::size_t{1} << 30, std::size_t{1}}) {
        SCOPED_TRACE(helpers_from == 1 ? "helper threads" : "one thread");
        MonthRun f;
        march(f);
        // Both thresholds are set to the same value, so the one-thread run uses neither helpers
        // nor work ahead.
        f.run.st.settings.helpers_from_lines = helpers_from;
        f.run.st.settings.ahead_from_lines = helpers_from;
        for (int t = 0; t < kTriples; ++t) {
            const Date d = ymd(2019, 3, t % 28 + 1);
            const double a = t % 50 + 0.25;
            f.line(3 * t + 1, d, "11101", "21101", a, "", "T" + std::to_string(3 * t));
            f.line(3 * t + 2, d, "11101", "", a, "", "T" + std::to_string(3 * t + 1));
            f.line(3 * t + 3, d, "", "21101", a, "", "T" + std::to_string(3 * t + 2));
        }
        f.run_g();
        EXPECT_EQ(f.store({"I2"}), want);
    }
}

}  // namespace
}  // namespace sped::test
