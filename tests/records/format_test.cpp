#include "records/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/cents.h"
#include "common/number.h"
#include "common/text.h"

namespace sped {
namespace {

TEST(MascVal, WholeCentsWithDecimalComma) {
    const struct {
        double amount;
        const char* text;
    } cases[] = {
        {0, "0,00"},       {0.05, "0,05"},       {0.5, "0,50"},     {1, "1,00"},
        {-234.5, "234,50"}, {987.654, "987,65"}, {0.005, "0,01"},   {-0.004, "0,00"},
        {1000000, "1000000,00"}, {999999999999.99, "999999999999,99"}, {-0.1, "0,10"},
        // Short of a half cent only by the double's representation error.
        {1.005, "1,01"},   {-1.005, "1,01"},    {0.004999, "0,00"},
    };
    for (const auto& c : cases) EXPECT_EQ(MASC_VAL(c.amount), c.text) << c.amount;
}

TEST(Ftiposaldo, NegativeIsCreditZeroIsDebit) {
    EXPECT_EQ(FTIPOSALDO(-0.01), "C");
    EXPECT_EQ(FTIPOSALDO(0), "D");
    EXPECT_EQ(FTIPOSALDO(0.01), "D");
}

TEST(Fretdata, DayMonthYearWithoutSeparators) {
    EXPECT_EQ(FRETDATA(Date::from_ymd(2019, 3, 5)), "05032019");
    EXPECT_EQ(FRETDATA(Date()), "");
}

TEST(Zeroc, FillsOrKeepsTheLastCharacters) {
    EXPECT_EQ(ZEROC("1", 2), "01");
    EXPECT_EQ(ZEROC("123", 2), "23");
    EXPECT_EQ(ZEROC("  7", 6), "000007");
    EXPECT_EQ(ZEROC("", 2), "00");
    EXPECT_EQ(ZEROC("5", 0), "");
}

TEST(Poepontopr, DotsBeforeEvenPositionsUpToTwelve) {
    EXPECT_EQ(POEPONTOPR("1010101"), "1.01.01.01");
    EXPECT_EQ(POEPONTOPR("1234567890123"), "1.23.45.67.89.01.23");
    EXPECT_EQ(POEPONTOPR("12345678901234"), "1.23.45.67.89.01.234");
    EXPECT_EQ(POEPONTOPR("10101 01"), "1.01.01");
    EXPECT_EQ(POEPONTOPR(" 101"), "");
    EXPECT_EQ(POEPONTOPR(""), "");
}

TEST(Juntared, StopsWhenTheCodeIsUsedUp) {
    const struct {
        const char* mask;
        const char* code;
        const char* result;
    } cases[] = {
        {"9.99.999", "1", "1"},          {"9.99.999", "101", "1.01"},
        {"9.99.999", "101001", "1.01.001"}, {"9.99.999", "1010010", "1.01.001"},
        {"9.9.99", "11", "1.1"},         {"9.9.99", "110", "1.1.0"},
        {"9.9.99", "1101", "1.1.01"},    {"9.9.99", "110101", "1.1.01"},
        {"9.9.99", "  11  ", "1.1"},     {"9.9.99", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(JUNTARED(c.mask, c.code), c.result) << c.code;
}

TEST(Fquatexto, ListedCodesByPrefix) {
    EXPECT_EQ(FQUATEXTO("900"), "Contador");
    EXPECT_EQ(FQUATEXTO("001"), "Signatario da ECD com e-CNPJ ou e-PJ");
    EXPECT_EQ(FQUATEXTO("2034"), "Diretor");
    EXPECT_EQ(FQUATEXTO("100"), "");
    EXPECT_EQ(FQUATEXTO("20"), "");
}

}  // namespace
}  // namespace sped

namespace sped {
namespace {

// The amount text as the number rule gives it: the whole cents of the
// absolute value, right-aligned in 20 and trimmed, then the comma.
std::string masc_val_by_number_text(double amount) {
    const std::string cents = std::string(trim(num_text(std::fabs(amount) * 100, 20, 0)));
    const std::string padded = cents.size() < 3 ? std::string(3 - cents.size(), '0') + cents : cents;
    return padded.substr(0, padded.size() - 2) + "," + padded.substr(padded.size() - 2);
}

// Sums as the writers form them (running double sums of amounts of whole
// cents, their differences, values on and near a half cent, large ones):
// the quick ways of the amount text and of rounding to cents must give
// what the number rule gives, digit for digit.
TEST(AmountText, QuickWaysAgreeWithTheNumberRule) {
    std::uint64_t s = 99;
    auto next = [&] {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return s >> 11;
    };
    std::vector<double> values = {0, 0.005, -0.005, 0.015, 1.005, 2.675, -234.5, 0.1 + 0.2,
                                  999999999999.99, 1e13, 1e15, 1234567.125, -0.004, 5e-324,
                                  -1e300, std::numeric_limits<double>::infinity()};
    for (double scale : {1e2, 1e6, 1e10, 1e14}) {
        double sum = 0;
        for (int i = 0; i < 5000; ++i) {
            const double amount = static_cast<double>(next() % static_cast<std::uint64_t>(scale)) / 100;
            sum += (next() & 1) ? amount : -amount;
            values.push_back(sum);
            values.push_back(amount);
            values.push_back(static_cast<double>(next() % 1000000) / 1000);  // three decimals
        }
    }
    for (double v : values) {
        AmountText room;
        ASSERT_EQ(masc_val(v, room), masc_val_by_number_text(v)) << v;
        ASSERT_EQ(round_cents(v), round_dec(v, 2)) << v;
    }
}

// The text of a count of cents must be the text of its amount: whole
// cents of every size, both signs, and the sizes where the digits of the
// cents stop being the amount's (from 9 * 10^14 the amount's text is used).
TEST(AmountText, CentsGiveTheTextOfTheirAmount) {
    std::uint64_t s = 7;
    auto next = [&] {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return s >> 11;
    };
    std::vector<std::int64_t> cents = {0, 1, 9, 10, 99, 100, 101, 999, 1000, -1, -99, -100, -12345};
    for (std::int64_t edge : {std::int64_t{900'000'000'000'000}, std::int64_t{1'000'000'000'000'000},
                              std::int64_t{1} << 53, std::int64_t{4'000'000'000'000'000'000}})
        for (std::int64_t d = -3; d <= 3; ++d) {
            cents.push_back(edge + d);
            cents.push_back(-(edge + d));
        }
    cents.push_back(std::numeric_limits<std::int64_t>::max());
    cents.push_back(std::numeric_limits<std::int64_t>::min());
    for (std::uint64_t scale = 10; scale <= 1'000'000'000'000'000'000ull; scale *= 10)
        for (int i = 0; i < 2000; ++i) {
            const auto c = static_cast<std::int64_t>(next() % scale);
            cents.push_back((next() & 1) ? c : -c);
        }
    for (std::int64_t c : cents) {
        AmountText room;
        ASSERT_EQ(masc_cents(c, room), MASC_VAL(amount_of(c))) << c;
    }
}

}  // namespace
}  // namespace sped
