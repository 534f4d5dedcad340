// The value a number field stores: the number text of its width and
// decimals, read back, which for every value that fits is round_dec's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "common/number.h"
#include "table/field_rules.h"

namespace sped::table {
namespace {

// Sums of amounts, near-halves and arbitrary doubles, each stored in fields
// of 0 to 4 decimals, agree bit for bit with round_dec of the same value.
TEST(FieldRules, StoredNumberIsTheRoundingOfItsNumberText) {
    const FieldDef fields[] = {{"n0", FieldType::Number, 14, 0}, {"n1", FieldType::Number, 16, 1},
                               {"n2", FieldType::Number, 15, 2}, {"n3", FieldType::Number, 17, 3},
                               {"n4", FieldType::Number, 18, 4}};
    std::mt19937_64 rnd(20261215);
    std::string scratch;
    auto check = [&](double v) {
        for (const FieldDef& f : fields) {
            const double want = round_dec(v, f.decimals);
            if (std::fabs(want) >= 0.9 * std::pow(10.0, f.width - f.decimals - 2)) continue;  // too wide
            const double got = stored_number(v, f, scratch);
            ASSERT_EQ(got, want) << std::hexfloat << v << " in N " << f.width << "," << f.decimals;
            if (got == 0) {
                ASSERT_FALSE(std::signbit(got)) << std::hexfloat << v;
            }
        }
    };
    for (int i = 0; i < 50000; ++i) {
        // A running sum of amounts in cents, as a trial balance adds them.
        const std::uint64_t magnitude = std::uint64_t{1} << (rnd() % 40);
        double sum = 0;
        for (int k = 0, n = 2 + static_cast<int>(rnd() % 5); k < n; ++k) {
            const auto cents = static_cast<std::int64_t>(rnd() % magnitude) * (rnd() % 3 == 0 ? -1 : 1);
            sum += static_cast<double>(cents) / 100.0;
        }
        check(sum);
        check(-sum);
        // Halves of the last place, a few ulps either side of them.
        const double half = (static_cast<double>(rnd() % magnitude) + 0.5) / 100.0;
        check(half);
        check(std::nextafter(half, 0.0));
        check(std::nextafter(half, 1e300));
        check(-half);
        // Values far from any decimal of few places.
        check(static_cast<double>(rnd() % magnitude) * 1.0000001 / 7.0);
    }
}

// A number read from a plain text is kept as read only where the field
// rule keeps it so: then it is what stored_number gives, bit for bit, for
// every width, decimals and sign; numbers of more decimals than the field
// has, or too wide for it, are left to stored_number.
TEST(FieldRules, StoredAsReadOnlyWhereTheRuleKeepsTheValue) {
    const FieldDef fields[] = {{"n0", FieldType::Number, 1, 0},  {"n0", FieldType::Number, 6, 0},
                               {"n0", FieldType::Number, 14, 0}, {"n0", FieldType::Number, 17, 0},
                               {"n1", FieldType::Number, 3, 1},  {"n2", FieldType::Number, 4, 2},
                               {"n2", FieldType::Number, 19, 2}, {"n3", FieldType::Number, 17, 3},
                               {"n2", FieldType::Number, 1, 2}};
    std::mt19937_64 rnd(7);
    std::string scratch;
    int kept = 0;
    for (int i = 0; i < 40000; ++i) {
        std::string text = rnd() % 4 == 0 ? "-" : "";
        const int int_digits = 1 + static_cast<int>(rnd() % 15);
        const int frac_digits = static_cast<int>(rnd() % 5);
        for (int k = 0; k < int_digits; ++k) text += static_cast<char>('0' + (k == 0 && rnd() % 3 ? 0 : rnd() % 10));
        if (frac_digits > 0) text += ',';
        for (int k = 0; k < frac_digits; ++k) text += static_cast<char>('0' + rnd() % 10);
        double v = 0;
        int decimals = 0;
        if (!read_plain_number(text, true, v, decimals)) continue;
        for (const FieldDef& f : fields) {
            double stored = 0;
            if (!stored_as_read(v, decimals, f, stored)) continue;
            ++kept;
            double want = 0;
            ASSERT_NO_THROW(want = stored_number(v, f, scratch)) << text << " in N " << f.width << "," << f.decimals;
            ASSERT_EQ(std::signbit(stored), std::signbit(want)) << text;
            ASSERT_EQ(stored, want) << text << " in N " << f.width << "," << f.decimals;
        }
    }
    EXPECT_GT(kept, 10000);  // the plain path is the common one
    double stored = 0;
    EXPECT_FALSE(stored_as_read(1.005, 3, fields[6], stored));   // more decimals than the field
    EXPECT_FALSE(stored_as_read(999.5, 1, fields[4], stored));   // N 3,1 holds up to 9.9
    EXPECT_FALSE(stored_as_read(-9.0, 0, fields[0], stored));    // no room for the sign
    EXPECT_TRUE(stored_as_read(12.5, 1, fields[6], stored));
    EXPECT_EQ(stored, 12.5);
}

}  // namespace
}  // namespace sped::table
