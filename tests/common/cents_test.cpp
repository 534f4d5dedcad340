// Amounts as whole cents: the rounding is llround's, halves away from zero,
// and every two-decimal amount a field can hold comes back as its cents.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "common/cents.h"

namespace sped {
namespace {

TEST(Cents, RoundsAsLlroundDoes) {
    // Exact halves (x 100), values just off them, negatives, values whose
    // product with 100 misses the whole cent, and the largest magnitudes:
    // where only whole numbers and halves are representable.
    const double amounts[] = {0.0,          -0.0,         0.125,           -0.125,
                              0.375,        -0.375,       0.005,           -0.005,
                              0.29,         -0.29,        1.005,           0.015,
                              0.0049999999, -0.0049999999, 0.00499999999999999,
                              999999999999.99, -99999999999.99, 22517998136852.48,
                              22517998136852.485, -22517998136852.485, 45035996273704.96,
                              1e15,         -1e15};
    for (const double a : amounts)
        EXPECT_EQ(cents_of(a), std::llround(a * 100.0)) << a;
}

TEST(Cents, TwoDecimalAmountsComeBackAsTheirCents) {
    for (std::int64_t k = -200'000; k <= 200'000; ++k) ASSERT_EQ(cents_of(amount_of(k)), k) << k;
    // The widest sums of a 15-character field with two decimals, and others
    // spread up to them.
    for (std::int64_t k : {std::int64_t{99'999'999'999'999}, std::int64_t{-9'999'999'999'999},
                           std::int64_t{12'345'678'901'234}, std::int64_t{-1'234'567'890'123}})
        EXPECT_EQ(cents_of(amount_of(k)), k) << k;
    for (std::int64_t k = 1; k < 99'999'999'999'999; k = k * 3 + 7) {
        ASSERT_EQ(cents_of(amount_of(k)), k) << k;
        ASSERT_EQ(cents_of(amount_of(-k / 10)), -k / 10) << k;
    }
}

}  // namespace
}  // namespace sped
