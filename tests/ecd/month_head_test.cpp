// The month head of both books: I150 (and I151 in book B), then I155 for
// the analytic accounts of the month's pruned trial balance; the books
// differ in the zero rows they remove before the zero-account pruning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "month_fixture.h"

namespace sped::test {
namespace {

// Opening balances of 500 on 11101 and 21101, nothing in February; in
// March 200 from 11101 to 21101 and 300 forth and back between 11102 and
// 21102; 11103 never moves.
void two_months(MonthRun& f) {
    f.account("1", "S");
    f.account("11", "S", "1", "2");
    f.account("11101", "A", "11", "3");
    f.account("11102", "A", "11", "3");
    f.account("11103", "A", "11", "3");
    f.account("2", "S");
    f.account("21", "S", "2", "2");
    f.account("21101", "A", "21", "3");
    f.account("21102", "A", "21", "3");
    f.history("900", "ABERTURA");
    f.period(ymd(2019, 2, 1), ymd(2019, 3, 31));
    f.line(1, ymd(2019, 1, 1), "11101", "", 500, "900");
    f.line(2, ymd(2019, 1, 1), "", "21101", 500, "900");
    f.line(3, ymd(2019, 3, 10), "11101", "21101", 200);
    f.line(4, ymd(2019, 3, 5), "11102", "21102", 300);
    f.line(5, ymd(2019, 3, 6), "21102", "11102", 300);
}

TEST(MonthHead, BalancesMonthAfterMonth) {
    const std::vector<std::string> february = {
        "|I155|11101||500,00|D|0,00|0,00|500,00|D|",
        "|I155|21101||500,00|C|0,00|0,00|500,00|C|"};
    const std::vector<std::string> march = {
        "|I155|11101||500,00|D|200,00|0,00|700,00|D|",
        "|I155|11102||0,00|D|300,00|300,00|0,00|D|",
        "|I155|21101||500,00|C|0,00|200,00|700,00|C|",
        "|I155|21102||0,00|D|300,00|300,00|0,00|D|"};
    for (const bool book_g : {true, false}) {
        SCOPED_TRACE(book_g ? "book G" : "book B");
        MonthRun f;
        two_months(f);
        book_g ? f.run_g() : f.run_b();
        std::vector<std::string> expected = {"|I150|01022019|28022019|"};
        if (!book_g) expected.push_back("|I151|assinatura digital|");
        expected.insert(expected.end(), february.begin(), february.end());
        expected.push_back("|I150|01032019|31032019|");
        if (!book_g) expected.push_back("|I151|assinatura digital|");
        expected.insert(expected.end(), march.begin(), march.end());
        EXPECT_EQ(f.store({"I15"}), expected);
    }
}

// Book G removes every zero analytic account first, book B every zero
// account whose code has nine characters; the pruning then keeps a zero
// account when an account whose code begins with its code has amounts.
TEST(MonthHead, ZeroRowsRemovedBeforeThePruning) {
    struct Case {
        bool book_g;
        std::vector<std::string> i155;
    };
    const std::vector<Case> cases = {
        {true,
         {"|I155|111011||0,00|D|10,00|0,00|10,00|D|",
          "|I155|2110100011||0,00|D|0,00|10,00|10,00|C|"}},
        {false,
         {"|I155|11101||0,00|D|0,00|0,00|0,00|D|", "|I155|111011||0,00|D|10,00|0,00|10,00|D|",
          "|I155|21101||0,00|D|0,00|0,00|0,00|D|",
          "|I155|2110100011||0,00|D|0,00|10,00|10,00|C|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.book_g ? "book G" : "book B");
        MonthRun f;
        f.account("1", "S");
        f.account("11101", "A", "1", "2");
        f.account("111011", "A", "1", "2");
        f.account("2", "S");
        f.account("21101", "A", "2", "2");
        f.account("211010001", "A", "2", "2");
        f.account("2110100011", "A", "2", "2");
        f.period(ymd(2019, 3, 1), ymd(2019, 3, 31));
        f.line(1, ymd(2019, 3, 5), "111011", "2110100011", 10);
        c.book_g ? f.run_g() : f.run_b();
        EXPECT_EQ(f.store({"I155"}), c.i155);
    }
}

// A month of many accounts has its I155 lines built in batches, on helper
// threads for a large book: the same lines in code order either way.
TEST(MonthHead, ManyAccountsOnHelperThreadsAsOnOne) {
    for (const bool book_g : {true, false}) {
        SCOPED_TRACE(book_g ? "book G" : "book B");
        auto month = [book_g](std::size_t ahead_from) {
            MonthRun f;
            f.run.st.settings.ahead_from_lines = ahead_from;
            f.account("1", "S");
            f.account("2", "S");
            f.account("29999", "A", "2", "2");
            for (int a = 0; a < 700; ++a) f.account(std::to_string(10000 + a), "A", "1", "2");
            f.period(ymd(2019, 3, 1), ymd(2019, 3, 31));
            for (int a = 0; a < 700; ++a) f.line(a + 1, ymd(2019, 3, a % 28 + 1), std::to_string(10000 + a), "29999", a + 1);
            book_g ? f.run_g() : f.run_b();
            return f.store({"I155"});
        };
        const std::vector<std::string> one = month(std::size_t{1} << 30);
        ASSERT_EQ(one.size(), 701u);
        EXPECT_EQ(one.front(), "|I155|10000||0,00|D|1,00|0,00|1,00|D|");
        EXPECT_EQ(one[699], "|I155|10699||0,00|D|700,00|0,00|700,00|D|");
        EXPECT_EQ(one.back(), "|I155|29999||0,00|D|0,00|245350,00|245350,00|C|");
        EXPECT_EQ(month(1), one);
    }
}

}  // namespace
}  // namespace sped::test
