// The book B days: for every day of a month part with movement an I300 line
// and one I310 line per account named by the day's lines, debits and
// credits unnetted, in code order; opening lines count in no day, closing
// lines count like any other.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/tables.h"
#include "common/text.h"
#include "month_fixture.h"

namespace sped::test {
namespace {

struct Line {
    Date date;
    std::string_view debit, credit;
    double amount;
    std::string_view code = "";
};

struct Case {
    const char* name;
    Date from, to;
    std::vector<Line> lines;
    std::vector<std::string> days;
};

std::vector<std::string> days_of(const Case& c) {
    MonthRun f;
    f.account("1", "S");
    f.account("11101", "A", "1", "2");
    f.account("11102", "A", "1", "2");
    f.account("2", "S");
    f.account("21101", "A", "2", "2");
    f.account("21102", "A", "2", "2");
    f.history("900", "ABERTURA");
    f.history("901", "ENCERRAMENTO");
    f.period(c.from, c.to);
    double entry = 0;
    for (const Line& l : c.lines) f.line(++entry, l.date, l.debit, l.credit, l.amount, l.code);
    f.run_b();
    return f.store({"I3"});
}

TEST(BookBDays, DaySums) {
    const Date m1 = ymd(2019, 3, 1), m31 = ymd(2019, 3, 31);
    const std::vector<Case> cases = {
        {"a two-sided line counts on both accounts",
         m1, m31,
         {{ymd(2019, 3, 5), "11101", "21101", 100}},
         {"|I300|05032019|", "|I310|11101||100,00|0,00|", "|I310|21101||0,00|100,00|"}},
        {"debits and credits of one account stand apart",
         m1, m31,
         {{ymd(2019, 3, 6), "21101", "", 40},
          {ymd(2019, 3, 6), "11101", "", 100},
          {ymd(2019, 3, 6), "", "11101", 40},
          {ymd(2019, 3, 6), "", "21101", 100},
          {ymd(2019, 3, 7), "11102", "21102", 50},
          {ymd(2019, 3, 7), "21102", "11102", 50}},
         {"|I300|06032019|", "|I310|11101||100,00|40,00|", "|I310|21101||40,00|100,00|",
          "|I300|07032019|", "|I310|11102||50,00|50,00|", "|I310|21102||50,00|50,00|"}},
        {"opening lines count in no day, closing lines count",
         m1, m31,
         {{ymd(2019, 3, 8), "11101", "21101", 70, "900"},
          {ymd(2019, 3, 8), "11102", "", 5, "900"},
          {ymd(2019, 3, 9), "21101", "11101", 30, "901"}},
         {"|I300|09032019|", "|I310|11101||0,00|30,00|", "|I310|21101||30,00|0,00|"}},
        {"days in date order, whatever the export order",
         m1, m31,
         {{ymd(2019, 3, 20), "11101", "21101", 3},
          {ymd(2019, 3, 2), "11102", "21102", 1},
          {ymd(2019, 3, 11), "11101", "21101", 2}},
         {"|I300|02032019|", "|I310|11102||1,00|0,00|", "|I310|21102||0,00|1,00|",
          "|I300|11032019|", "|I310|11101||2,00|0,00|", "|I310|21101||0,00|2,00|",
          "|I300|20032019|", "|I310|11101||3,00|0,00|", "|I310|21101||0,00|3,00|"}},
        {"the last month part runs to the end of its month",
         ymd(2019, 8, 1), ymd(2019, 8, 15),
         {{ymd(2019, 8, 10), "11101", "21101", 1},
          {ymd(2019, 8, 31), "11101", "21101", 2},
          {ymd(2019, 9, 1), "11101", "21101", 3}},
         {"|I300|10082019|", "|I310|11101||1,00|0,00|", "|I310|21101||0,00|1,00|",
          "|I300|31082019|", "|I310|11101||2,00|0,00|", "|I310|21101||0,00|2,00|"}},
        {"each month part counts its own days only",
         ymd(2019, 3, 15), ymd(2019, 4, 30),
         {{ymd(2019, 4, 1), "11101", "21101", 4},
          {ymd(2019, 3, 14), "11101", "21101", 1},
          {ymd(2019, 3, 31), "11102", "21102", 2},
          {ymd(2019, 5, 1), "11101", "21101", 3}},
         {"|I300|31032019|", "|I310|11102||2,00|0,00|", "|I310|21102||0,00|2,00|",
          "|I300|01042019|", "|I310|11101||4,00|0,00|", "|I310|21101||0,00|4,00|"}},
    };
    for (const Case& c : cases) EXPECT_EQ(days_of(c), c.days) << c.name;
}

// A day's accounts come in code order whether the day names few of the
// chart's accounts or many of them.
TEST(BookBDays, AccountsInCodeOrderWhateverTheirShareOfTheChart) {
    MonthRun f;
    f.account("1", "S");
    std::vector<std::string> codes;  // 40 analytic accounts, added against code order
    for (int i = 40; i >= 1; --i) {
        codes.push_back("1" + std::string(i < 10 ? "0" : "") + std::to_string(i));
        f.account(codes.back(), "A", "1", "2");
    }
    f.period(ymd(2019, 3, 1), ymd(2019, 3, 31));
    // The 2nd: two accounts; the 3rd: 32 accounts, one line each, against code order.
    f.line(1, ymd(2019, 3, 2), "140", "", 1);
    f.line(2, ymd(2019, 3, 2), "", "105", 1);
    for (int i = 32; i >= 1; --i)
        f.line(2 + i, ymd(2019, 3, 3), "1" + std::string(i < 10 ? "0" : "") + std::to_string(i), "", i);
    f.run_b();

    std::vector<std::string> expected = {"|I300|02032019|", "|I310|105||0,00|1,00|", "|I310|140||1,00|0,00|",
                                         "|I300|03032019|"};
    for (int i = 1; i <= 32; ++i)
        expected.push_back("|I310|1" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "||" +
                           std::to_string(i) + ",00|0,00|");
    EXPECT_EQ(f.store({"I3"}), expected);
}

// BALDIA after a month part holds what the days leave in it: the last
// day's sums on the rows that day names, zero on every other row, also on
// those an earlier day named.
struct DayRow {
    std::string conta, debit, credit;
    bool operator==(const DayRow&) const = default;
};
std::ostream& operator<<(std::ostream& os, const DayRow& r) { return os << r.conta << " " << r.debit << " " << r.credit; }

TEST(BookBDays, TheDailyTableEndsWithTheLastDaysSums) {
    using Row = DayRow;
    MonthRun f;
    f.account("1", "S");
    f.account("11101", "A", "1", "2");
    f.account("11102", "A", "1", "2");
    f.account("11103", "A", "1", "2");
    f.period(ymd(2019, 3, 1), ymd(2019, 3, 31));
    f.line(1, ymd(2019, 3, 4), "11103", "11101", 9);
    f.line(2, ymd(2019, 3, 30), "11101", "11102", 10);
    f.line(3, ymd(2019, 3, 31), "11102", "", 7.5);
    f.line(4, ymd(2019, 3, 31), "11102", "", 0.25);
    f.run_b();
    table::Table& t = f.run.ws.area(tables::BALDIA.area);
    const table::Field conta = t.field("conta"), debit = t.field("debito_b"), credit = t.field("credito_b");
    std::vector<Row> rows;
    for (t.go_top(); !t.eof(); t.skip())
        rows.push_back({std::string(t.text(conta)), std::string(trim(t.padded(debit))),
                        std::string(trim(t.padded(credit)))});
    const std::vector<Row> expected = {
        {"1", "0.00", "0.00"}, {"11101", "0.00", "0.00"}, {"11102", "7.75", "0.00"}, {"11103", "0.00", "0.00"}};
    EXPECT_EQ(rows, expected);
}

// Days summed and their lines built on helper threads give what the days
// one after another give: the same lines, the same status texts and bar
// positions, and the same daily table at the end of the month part.
TEST(BookBDays, DaysOnHelperThreadsAsOneAfterAnother) {
    struct Outcome {
        std::vector<std::string> lines;
        std::vector<ui::WindowEvent> events;
        std::vector<DayRow> table;
    };
    auto month = [](std::size_t helpers_from) {
        MonthRun f;
        f.run.st.settings.helpers_from_lines = helpers_from;
        f.run.st.settings.ahead_from_lines = helpers_from;
        f.account("1", "S");
        for (int a = 1; a <= 12; ++a) f.account("111" + std::to_string(10 + a), "A", "1", "2");
        f.history("900", "ABERTURA");
        f.history("901", "ENCERRAMENTO");
        f.period(ymd(2019, 3, 1), ymd(2019, 3, 31));
        // Days 1 to 27 and 31 with lines, some days with few accounts and
        // some with many, opening and closing lines among them; 28 to 30
        // without.
        for (int k = 0; k < 600; ++k) {
            const int day = k % 50 == 7 ? 31 : k * 7 % 27 + 1;
            const std::string debit = "111" + std::to_string(10 + (k % (day % 5 == 0 ? 12 : 2)) + 1);
            const std::string credit = k % 3 == 0 ? "" : "111" + std::to_string(10 + (k * 5 % 12) + 1);
            f.line(k + 1, ymd(2019, 3, day), debit, credit, k % 40 + 0.5, k % 17 == 0 ? "900" : k % 23 == 0 ? "901" : "");
        }
        f.win.events.clear();
        f.run_b();
        Outcome o{f.store({"I3"}), f.win.events, {}};
        table::Table& t = f.run.ws.area(tables::BALDIA.area);
        const table::Field conta = t.field("conta"), debit = t.field("debito_b"), credit = t.field("credito_b");
        for (t.go_top(); !t.eof(); t.skip())
            o.table.push_back({std::string(t.text(conta)), std::string(trim(t.padded(debit))),
                               std::string(trim(t.padded(credit)))});
        return o;
    };
    const Outcome one = month(std::size_t{1} << 30);
    const Outcome helpers = month(1);
    EXPECT_GT(one.lines.size(), 27u * 3);
    EXPECT_EQ(helpers.lines, one.lines);
    EXPECT_EQ(helpers.table, one.table);
    ASSERT_EQ(helpers.events.size(), one.events.size());
    for (std::size_t i = 0; i < one.events.size(); ++i) {
        EXPECT_EQ(helpers.events[i].kind, one.events[i].kind) << i;
        EXPECT_EQ(helpers.events[i].text, one.events[i].text) << i;
        EXPECT_EQ(helpers.events[i].position, one.events[i].position) << i;
    }
}

// The helper slots' day sums serve the next month part too: what a slot
// summed in February must be gone in March, where other accounts move.
TEST(BookBDays, HelperSlotsStartEveryMonthPartAfresh) {
    auto months = [](std::size_t helpers_from) {
        MonthRun f;
        f.run.st.settings.helpers_from_lines = helpers_from;
        f.run.st.settings.ahead_from_lines = helpers_from;
        f.account("1", "S");
        for (int a = 1; a <= 8; ++a) f.account("111" + std::to_string(10 + a), "A", "1", "2");  // 11111 to 11118
        f.period(ymd(2019, 2, 1), ymd(2019, 3, 31));
        for (int k = 0; k < 200; ++k) {
            const bool february = k < 100;
            const int day = k % 28 + 1;
            // February posts accounts 11111 to 11114, March 11115 to 11118.
            const int first = february ? 11 : 15;
            const std::string debit = "111" + std::to_string(first + k % 4);
            const std::string credit = "111" + std::to_string(first + (k + 1) % 4);
            f.line(k + 1, ymd(2019, february ? 2 : 3, day), debit, credit, k + 0.25);
        }
        f.run_b();
        return f.store({"I3"});
    };
    const std::vector<std::string> one = months(std::size_t{1} << 30);
    EXPECT_EQ(months(1), one);
    // No March day names an account of February.
    bool march = false;
    for (const std::string& line : one) {
        march = march || line.rfind("|I300|01032019|", 0) == 0;
        if (march) {
            for (const char* february_account : {"|11111|", "|11112|", "|11113|", "|11114|"})
                EXPECT_EQ(line.find(february_account), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(march);
}

}  // namespace
}  // namespace sped::test
