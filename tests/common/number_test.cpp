#include "common/number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace sped {
namespace {

struct NumTextCase {
    double x;
    int width;
    int decimals;
    const char* text;
};

TEST(NumText, WidthDecimalsRoundingAndAsterisks) {
    const NumTextCase cases[] = {
        {0.125, 12, 2, "        0.13"},
        {-0.5, 12, 2, "       -0.50"},
        {-0.001, 12, 2, "        0.00"},
        {2.5, 5, 0, "    3"},
        {-2.5, 5, 0, "   -3"},
        {-12345, 6, 0, "-12345"},
        {-123456, 6, 0, "******"},
        {1234567, 6, 0, "******"},
        {123456, 6, 0, "123456"},
        {0, 6, 0, "     0"},
        {999999999.995, 12, 2, "************"},
        {-99999999.99, 12, 2, "-99999999.99"},
        {1.005, 10, 2, "      1.01"},
        {-1.005, 10, 2, "     -1.01"},
        {8.995, 10, 2, "      9.00"},
        {0.004999, 6, 2, "  0.00"},
        {0.5, 6, 2, "  0.50"},
        {99.995, 6, 2, "100.00"},
        {999.995, 6, 2, "******"},
        {1234.5, 10, 0, "      1235"},
        {0.1, 5, 3, "0.100"},
        {-0.4, 4, 0, "   0"},          // rounds to zero: no sign
        {5, 1, 2, "5"},                 // width 1: decimals do not count
        {5, 3, 0, "  5"},
        {5, 3, 2, "***"},               // no room for one integer digit
        {12345678901234567.0, 20, 0, "   12345678901234570"},  // 16 significant digits
        {0.1, 24, 20, "  0.10000000000000000000"},
        {1e300, 10, 0, "**********"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(num_text(c.x, c.width, c.decimals), c.text)
            << c.x << " in " << c.width << "," << c.decimals;
}

TEST(NumText, DefaultWidthAndAppend) {
    EXPECT_EQ(num_text(42), "        42");
    EXPECT_EQ(num_text(-7.5), "        -8");
    std::string out = "x=";
    append_num_text(out, 3.14159, 6, 2);
    EXPECT_EQ(out, "x=  3.14");
}

TEST(NumText, TrimmedTextIsTheWholeTextWithoutItsBlanks) {
    // Whole numbers take the quick way; the others, and those that do not
    // fit, the whole rule: both must agree with the trimmed text.
    const struct {
        double x;
        int width;
        const char* text;
    } cases[] = {
        {0, 20, "0"},
        {-0.0, 20, "0"},
        {7, 20, "7"},
        {-4512, 20, "-4512"},
        {4503599627370497.0, 20, "4503599627370497"},
        {12345678901234567.0, 20, "12345678901234570"},
        {2.5, 20, "3"},
        {-0.4, 20, "0"},
        {123456, 6, "123456"},
        {-12345, 6, "-12345"},
        {-123456, 6, "******"},
        {1234567, 6, "******"},
        {std::numeric_limits<double>::infinity(), 5, "*****"},
        {std::nan(""), 4, "****"},
    };
    for (const auto& c : cases) {
        std::string out = "n=";
        append_trimmed_num_text(out, c.x, c.width);
        EXPECT_EQ(out, std::string("n=") + c.text) << c.x << " in " << c.width;
    }
}

TEST(NumText, NotFiniteGivesAsterisks) {
    EXPECT_EQ(num_text(std::numeric_limits<double>::infinity(), 5, 0), "*****");
    EXPECT_EQ(num_text(std::nan(""), 6, 2), "******");
}

struct RoundCase {
    double x;
    int decimals;
    double expected;
};

TEST(RoundDec, HalfAwayFromZeroOnTheDecimalValue) {
    const RoundCase cases[] = {
        {2.5, 0, 3},          {-2.5, 0, -3},        {0.125, 2, 0.13},
        {1.005, 2, 1.01},     {-1.005, 2, -1.01},   {8.995, 2, 9.0},
        {0.004999, 2, 0.0},   {2.675, 2, 2.68},     {0.285, 2, 0.29},
        {1.0049, 2, 1.0},     {1234.5678, 2, 1234.57}, {1250, -2, 1300},
        {99.995, 2, 100.0},   {0.1 + 0.2, 2, 0.3},  {123.0, 2, 123.0},
        {1e20, 2, 1e20},      {-0.001, 2, 0.0},     {0.0, 2, 0.0},
    };
    for (const auto& c : cases) EXPECT_EQ(round_dec(c.x, c.decimals), c.expected) << c.x;
    EXPECT_FALSE(std::signbit(round_dec(-0.001, 2)));
}

TEST(RoundDec, AgreesWithNumberText) {
    // The same decision serves both: the rounded value prints as the text.
    for (int i = -3000; i <= 3000; ++i) {
        const double x = i / 1000.0 + 0.0005;
        const double r = round_dec(x, 3);
        EXPECT_EQ(num_text(r, 12, 3), num_text(x, 12, 3)) << x;
        EXPECT_EQ(num_text(round_dec(x, 2), 12, 2), num_text(x, 12, 2)) << x;
    }
}

TEST(RoundDec, AmountsAndSumsOfAmountsKeepTheirCents) {
    // Amounts read from text print as that text, and a sum of two amounts
    // rounds to the exact decimal sum, whatever the last bits of the double.
    std::uint64_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<long long>((seed >> 20) % 100000000000LL);
    };
    auto cents_text = [](long long cents) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%15lld.%02lld", cents / 100, cents % 100);
        return std::string(buf);
    };
    for (int i = 0; i < 20000; ++i) {
        const long long a = next(), b = next() % 100000;
        const double x = read_number(cents_text(a)), y = read_number(cents_text(b));
        EXPECT_EQ(num_text(x, 18, 2), cents_text(a));
        EXPECT_EQ(num_text(x + y, 18, 2), cents_text(a + b));
        EXPECT_EQ(round_dec(x + y, 2), read_number(cents_text(a + b)));
    }
}

TEST(WholePart, TowardZeroAndTheLastBit) {
    const std::pair<double, double> cases[] = {
        {-2.7, -2}, {2.7, 2}, {0.29 * 100, 29}, {99.99999999999999, 100},
        {99.5, 99}, {-28.999999999999996, -29}, {0.0, 0.0}, {-0.5, 0.0}, {1e300, 1e300},
    };
    for (const auto& [x, expected] : cases) EXPECT_EQ(whole_part(x), expected) << x;
}

TEST(ReadNumber, SignDigitsAndOnePoint) {
    const std::pair<const char*, double> cases[] = {
        {" 12.50", 12.5}, {"1,5", 1},     {"1.234.56", 1.234}, {"-7", -7},
        {"12a3", 12},     {"- 5", 0},     {"abc", 0},          {"", 0},
        {"+3.5", 3.5},    {"\t\r\n4", 4}, {".5", 0.5},         {"0.1", 0.1},
        {"-", 0},         {".", 0},       {"7.", 7},           {"  -0", 0},
        {"123456789012345678901234", 123456789012345678901234.0},
        {"0.30000000000000000000001", 0.3},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(read_number(text), expected) << '"' << text << '"';
}

// The value of a text is that of its longest prefix of blanks, a sign,
// digits and at most one point (a comma too, for amounts), read as the
// nearest double; a text without digits, and a zero, read as +0.
double prefix_value(std::string_view s, bool comma_point) {
    std::size_t i = s.find_first_not_of(" \t\r\n");
    if (i == std::string_view::npos) return 0;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
    std::string run;
    bool point = false, any_digit = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            run += c;
            any_digit = true;
        } else if ((c == '.' || (comma_point && c == ',')) && !point) {
            run += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!any_digit) return 0;
    double v = 0;
    std::from_chars(run.data(), run.data() + run.size(), v, std::chars_format::fixed);
    return v == 0 ? 0.0 : negative ? -v : v;
}

TEST(ReadNumber, EveryTextReadsAsItsPrefixNearestDouble) {
    const char* const fixed[] = {
        "9999999999999999999",  "99999999999999999999", "9007199254740992", "9007199254740993",
        "1234567890,123456789", "0,0000000000000000000000001", "12345,67", "-0,00", "1e5", "1,2,3",
        "00000000000000000000000000012", "  +,5",
    };
    std::mt19937 gen(11);
    // Digits mostly, and bytes near them in the code table ("/", ":", ";"
    // and "?"), a NUL and a byte above 127.
    const std::string alphabet = std::string("0123456789012345678901234567890123456789.,+- \tx/:;?\xb5") + '\0';
    std::vector<std::string> texts(std::begin(fixed), std::end(fixed));
    for (int k = 0; k < 20000; ++k) {
        std::string t(gen() % 32, ' ');
        for (char& c : t) c = alphabet[gen() % alphabet.size()];
        texts.push_back(t);
    }
    for (const std::string& text : texts) {
        // Read from a copy of its exact size, so that a read past its end shows.
        const std::unique_ptr<char[]> copy(new char[text.size()]);
        std::memcpy(copy.get(), text.data(), text.size());
        const std::string_view t(copy.get(), text.size());
        const double n = read_number(t), a = read_comma_number(t);
        EXPECT_EQ(n, prefix_value(t, false)) << '"' << t << '"';
        EXPECT_EQ(a, prefix_value(t, true)) << '"' << t << '"';
        EXPECT_FALSE(n == 0 && std::signbit(n)) << '"' << t << '"';
        EXPECT_FALSE(a == 0 && std::signbit(a)) << '"' << t << '"';
    }
}

// A plain number is read as the full reading reads it, and only a text
// that is nothing but one (no blank, no "+", nothing after it, at most 15
// digits) counts as plain.
TEST(ReadNumber, APlainNumberReadsAsTheFullReading) {
    struct Case {
        const char* text;
        bool comma, plain;
        int decimals;
    };
    const Case cases[] = {
        {"123,45", true, true, 2},    {"123,45", false, false, 0}, {"123.45", true, true, 2},
        {"-0,01", true, true, 2},     {"-0", false, true, 0},      {"0,000", true, true, 3},
        {"7.", false, true, 0},       {",5", true, false, 0},      {"+5", false, false, 0},
        {" 5", false, false, 0},      {"5 ", false, false, 0},     {"1,2,3", true, false, 0},
        {"", false, false, 0},        {"-", false, false, 0},      {"123456789012345", false, true, 0},
        {"1234567890123456", false, false, 0}, {"1234567890123,45", true, true, 2},
        {"12345678901234,56", true, false, 0}, {"00000000000000001", false, false, 0},
    };
    for (const Case& c : cases) {
        double v = -1;
        int decimals = -1;
        EXPECT_EQ(read_plain_number(c.text, c.comma, v, decimals), c.plain) << c.text;
        if (!c.plain) continue;
        const double full = c.comma ? read_comma_number(c.text) : read_number(c.text);
        EXPECT_EQ(v, full) << c.text;
        EXPECT_FALSE(v == 0 && std::signbit(v)) << c.text;
        EXPECT_EQ(decimals, c.decimals) << c.text;
    }
    // Random texts: whatever counts as plain reads as the full reading does.
    std::mt19937 gen(5);
    const std::string alphabet = "01234567890123456789,.-+ x/:";
    for (int k = 0; k < 20000; ++k) {
        std::string t(gen() % 20, ' ');
        for (char& c : t) c = alphabet[gen() % alphabet.size()];
        for (const bool comma : {false, true}) {
            double v = 0;
            int decimals = 0;
            if (!read_plain_number(t, comma, v, decimals)) continue;
            EXPECT_EQ(v, comma ? read_comma_number(t) : read_number(t)) << '"' << t << '"';
            EXPECT_FALSE(v == 0 && std::signbit(v)) << '"' << t << '"';
        }
    }
}

TEST(SafeDiv, DivisionByZeroGivesZero) {
    EXPECT_EQ(safe_div(1, 0), 0.0);
    EXPECT_EQ(safe_div(0, 0), 0.0);
    EXPECT_EQ(safe_div(1, 4), 0.25);
}

}  // namespace
}  // namespace sped
