/*
 * Checks dates: read_date pulls day, month and year groups out of free text, and a two-digit year
 * is resolved against an epoch. An impossible date becomes the empty date, which sorts before
 * every real date. Dates print as "dd/mm/yyyy" and are stored as "yyyymmdd", and serials count
 * days from 0001-01-01.
 */
#include "common/date.h"

#include <gtest/gtest.h>

namespace sped {
namespace {

// With this epoch, 74..99 read as 1974..1999 and 00..73 as 2000..2073.
constexpr int kEpoch2024 = 1974;  // a run in 2024

TEST(ReadDate, GroupsAndTheEpochRule) {
    struct Case {
        const char* text;
        int y, m, d;  // 0,0,0: the empty date
    };
    // Any run of non-digits separates groups, and only the first date in the text is read. A
    // missing year reads as 00, giving 2000, and a year below 100 goes through the epoch even when
    // written as "0024". Day 29 of February 2100 is rejected because 2100 is not a leap year,
    // while 2000 is.
    const Case cases[] = {
        {"31/12/2019", 2019, 12, 31}, {"31/02/2019", 0, 0, 0},   {"01/01/74", 1974, 1, 1},
        {"01/01/73", 2073, 1, 1},     {"01/02/", 2000, 2, 1},    {"", 0, 0, 0},
        {"1/1/2020", 2020, 1, 1},     {"2019-12-31", 0, 0, 0},   {"01/01/24", 2024, 1, 1},
        {"29/02/2100", 0, 0, 0},      {"29/02/2000", 2000, 2, 29}, {"29/02/2024", 2024, 2, 29},
        {"01/01/0024", 2024, 1, 1},   {"  05..06--2021xyz", 2021, 6, 5},
        {"05/06/2021 31/12/1999", 2021, 6, 5}, {"01/13/2020", 0, 0, 0}, {"00/01/2020", 0, 0, 0},
        {"01/01/10000", 0, 0, 0},     {"31/04/2020", 0, 0, 0},   {"99999999999/01/2020", 0, 0, 0},
        {"01/01/00", 2000, 1, 1},
    };
    for (const auto& c : cases) {
        const Date d = read_date(c.text, kEpoch2024);
        if (c.y == 0) {
            EXPECT_TRUE(d.empty()) << c.text;
        } else {
            EXPECT_EQ(d, Date::from_ymd(c.y, c.m, c.d)) << c.text;
        }
    }
}

// The epoch is the run year: with 1973, "73" gives 1973 and "72" gives 2072.
TEST(ReadDate, EpochMovesWithTheRunYear) {
    EXPECT_EQ(read_date("01/01/73", 1973), Date::from_ymd(1973, 1, 1));
    EXPECT_EQ(read_date("01/01/72", 1973), Date::from_ymd(2072, 1, 1));
    EXPECT_EQ(read_date("01/01/10", 2000), Date::from_ymd(2010, 1, 1));
}

TEST(DateText, DayMonthYearWithZeros) {
    EXPECT_EQ(date_text(Date::from_ymd(2019, 1, 5)), "05/01/2019");
    EXPECT_EQ(date_text(Date::from_ymd(987, 12, 31)), "31/12/0987");
    // The empty date keeps the separators in the same ten-character width.
    EXPECT_EQ(date_text(Date()), "  /  /    ");
}

TEST(Date, EmptyDateIsEarliestAndHasNoParts) {
    const Date empty;
    EXPECT_LT(empty, Date::from_ymd(1, 1, 1));
    EXPECT_EQ(empty.year(), 0);
    EXPECT_EQ(empty.month(), 0);
    // Arithmetic on the empty date stays empty, and from_ymd returns the empty date for an
    // impossible day.
    EXPECT_TRUE((empty + 5).empty());
    EXPECT_TRUE(Date::from_ymd(2019, 2, 29).empty());
}

TEST(Date, ArithmeticCrossesMonthsAndYears) {
    EXPECT_EQ(Date::from_ymd(2019, 12, 31) + 1, Date::from_ymd(2020, 1, 1));
    EXPECT_EQ(Date::from_ymd(2024, 3, 1) - 1, Date::from_ymd(2024, 2, 29));
    EXPECT_EQ(Date::from_ymd(2023, 3, 1) - 1, Date::from_ymd(2023, 2, 28));
    EXPECT_EQ(Date::from_ymd(1, 1, 1).serial(), 0);
}

TEST(Date, SerialsRoundTripOverTheWholeCalendar) {
    std::int32_t expected = 0;
    // Every valid day from year 1 to 9999 is walked in order, and the serials must be consecutive,
    // with no gap or repeat, and must map back.
    for (int y = 1; y <= 9999; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d) {
                if (!Date::valid_ymd(y, m, d)) continue;
                const Date date = Date::from_ymd(y, m, d);
                ASSERT_EQ(date.serial(), expected) << y << "-" << m << "-" << d;
                ASSERT_TRUE(date.year() == y && date.month() == m && date.day() == d) << y << "-" << m << "-" << d;
                ++expected;
            }
}

TEST(DateStorage, YyyymmddRoundTrip) {
    EXPECT_EQ(date_storage(Date::from_ymd(2020, 6, 30)), "20200630");
    // The empty date is stored as eight blanks; a text that is too short or names an impossible
    // day reads back as empty.
    EXPECT_EQ(date_storage(Date()), "        ");
    EXPECT_EQ(date_from_storage("20200630"), Date::from_ymd(2020, 6, 30));
    EXPECT_TRUE(date_from_storage("        ").empty());
    EXPECT_TRUE(date_from_storage("20200231").empty());
    EXPECT_TRUE(date_from_storage("2020").empty());
}

TEST(Today, IsARealDate) {
    const Date t = today();
    EXPECT_FALSE(t.empty());
    EXPECT_GE(t.year(), 2024);
}

}  // namespace
}  // namespace sped
