#include "records/format.h"

#include <gtest/gtest.h>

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
