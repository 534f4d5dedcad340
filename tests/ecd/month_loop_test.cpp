// The month loop: month parts from the period start to the end of each
// calendar month, the last one too; all month heads before all entries or
// days; the period restored and the month line buffers gone afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "month_fixture.h"

namespace sped::test {
namespace {

// No journal lines, so these two analytic accounts stay at zero and each month writes only its
// I150 head.
void two_accounts(MonthRun& f) {
    f.account("1", "S");
    f.account("11101", "A", "1", "2");
    f.account("2", "S");
    f.account("21101", "A", "2", "2");
}

struct PeriodCase {
    Date from, to;
    std::vector<std::string> i150;
};

TEST(MonthLoop, MonthPartsOfThePeriod) {
    // These cases cover a start in mid-month and an end in mid-month. The last part still runs to
    // 31/08, not 15/08. They also cover a single day, which gives one part, and a period crossing
    // the year through 29/02/2020.
    const std::vector<PeriodCase> cases = {
        {ymd(2019, 3, 15), ymd(2019, 12, 31),
         {"|I150|15032019|31032019|", "|I150|01042019|30042019|", "|I150|01052019|31052019|",
          "|I150|01062019|30062019|", "|I150|01072019|31072019|", "|I150|01082019|31082019|",
          "|I150|01092019|30092019|", "|I150|01102019|31102019|", "|I150|01112019|30112019|",
          "|I150|01122019|31122019|"}},
        {ymd(2019, 1, 1), ymd(2019, 8, 15),
         {"|I150|01012019|31012019|", "|I150|01022019|28022019|", "|I150|01032019|31032019|",
          "|I150|01042019|30042019|", "|I150|01052019|31052019|", "|I150|01062019|30062019|",
          "|I150|01072019|31072019|", "|I150|01082019|31082019|"}},
        {ymd(2019, 5, 10), ymd(2019, 5, 10), {"|I150|10052019|31052019|"}},
        {ymd(2019, 7, 1), ymd(2020, 6, 30),
         {"|I150|01072019|31072019|", "|I150|01082019|31082019|", "|I150|01092019|30092019|",
          "|I150|01102019|31102019|", "|I150|01112019|30112019|", "|I150|01122019|31122019|",
          "|I150|01012020|31012020|", "|I150|01022020|29022020|", "|I150|01032020|31032020|",
          "|I150|01042020|30042020|", "|I150|01052020|31052020|", "|I150|01062020|30062020|"}},
    };
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(date_text(c.from) + " - " + date_text(c.to));
        MonthRun f;
        two_accounts(f);
        f.period(c.from, c.to);
        f.run_g();
        EXPECT_EQ(f.store(), c.i150);

        // One status per month part, "Periodo de dd/mm a dd/mm/yyyy".
        std::vector<std::string> expected;
        // For "|I150|15032019|31032019|" the slices give 15, 03, 31, 03 and 2019, so the status
        // reads "Periodo de 15/03 a 31/03/2019".
        for (const std::string& l : c.i150)
            expected.push_back("Periodo de " + l.substr(6, 2) + "/" + l.substr(8, 2) + " a " +
                               l.substr(15, 2) + "/" + l.substr(17, 2) + "/" + l.substr(19, 4));
        EXPECT_EQ(f.statuses(), expected);

        // The loop moves DAP1 and DAP2 for each month and must leave the whole period behind.
        EXPECT_EQ(f.run.st.DAP1.get("DAP1"), c.from);
        EXPECT_EQ(f.run.st.DAP2.get("DAP2"), c.to);
    }
}

TEST(MonthLoop, BuffersAreCopiedInOrderAndDeleted) {
    for (const bool book_g : {true, false}) {
        SCOPED_TRACE(book_g ? "book G" : "book B");
        MonthRun f;
        two_accounts(f);
        f.period(ymd(2019, 1, 1), ymd(2019, 2, 28));
        f.line(1, ymd(2019, 1, 10), "11101", "21101", 10);
        f.line(2, ymd(2019, 2, 10), "11101", "21101", 20);
        book_g ? f.run_g() : f.run_b();

        std::vector<std::string> ids;
        for (const std::string& l : f.store()) ids.push_back(l.substr(1, 4));
        // Book G writes every month's I150 and I155 lines first. Then comes each entry's I200,
        // followed by one I250 per leg. Book B adds I151 to each head and uses I300 and I310
        // instead.
        const std::vector<std::string> g = {"I150", "I155", "I155", "I150", "I155", "I155",
                                            "I200", "I250", "I250", "I200", "I250", "I250"};
        const std::vector<std::string> b = {"I150", "I151", "I155", "I155", "I150", "I151",
                                            "I155", "I155", "I300", "I310", "I310", "I300",
                                            "I310", "I310"};
        EXPECT_EQ(ids, book_g ? g : b);

        for (const char* file : {"spi_150.dad", "spi_200.dad", "spi_300.dad"})
            EXPECT_FALSE(test::exists(f.dir.path() / file)) << file;
        // Areas 96 to 98 must hold no open table afterwards.
        for (int area : {96, 97, 98}) EXPECT_EQ(f.run.ws.in_area(area), nullptr) << area;
        // Book B shows its days, not its months.
        const std::vector<std::string> statuses = f.statuses();
        if (!book_g) {
            // One status per day: 31 days of January plus 28 of February gives 59.
            ASSERT_EQ(statuses.size(), 31u + 28u);
            EXPECT_EQ(statuses.front(), "Balancete Diario - 01/01/2019");
            EXPECT_EQ(statuses.back(), "Balancete Diario - 28/02/2019");
        }
        // The last month's trial balance stays for the results before closing.
        ASSERT_NE(f.run.ws.in_area(8), nullptr);
        EXPECT_EQ(f.run.ws.area(8).alias(), "BALAN");
    }
}

TEST(MonthLoop, MonthsWithoutEntriesAddNothingBehindTheHeads) {
    MonthRun f;
    two_accounts(f);
    f.period(ymd(2019, 3, 1), ymd(2019, 4, 30));
    // This line falls before the period, so it only sets the opening balances: 10,00 D and 10,00 C
    // in both March and April.
    f.line(1, ymd(2019, 1, 5), "11101", "21101", 10);  // before the period: opening balances
    f.run_g();
    // No entry falls in the period, so nothing follows the month heads.
    EXPECT_EQ(f.store(), (std::vector<std::string>{
                             "|I150|01032019|31032019|", "|I155|11101||10,00|D|0,00|0,00|10,00|D|",
                             "|I155|21101||10,00|C|0,00|0,00|10,00|C|", "|I150|01042019|30042019|",
                             "|I155|11101||10,00|D|0,00|0,00|10,00|D|",
                             "|I155|21101||10,00|C|0,00|0,00|10,00|C|"}));
}

}  // namespace
}  // namespace sped::test
