// Sums kept in cents against the field rule they stand for: after every
// addition the cents must be what writing the double sum into the field
// stores, and a sum too wide must fail as that write fails.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/failure.h"
#include "common/table_def.h"
#include "run/cents_field.h"
#include "table/field_rules.h"

namespace sped {
namespace {

constexpr FieldDef kAmount{"saldo", FieldType::Number, 15, 2};

// A small fixed generator, so a failure names the same sums every time.
struct Rng {
    std::uint64_t s;
    std::uint64_t next() {
        s += 0x9e3779b97f4a7c15ull;
        std::uint64_t z = s;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
};

TEST(CentsSum, EveryAdditionStoresWhatTheFieldStores) {
    const CentsField field(kAmount);
    std::string scratch;
    Rng rng{17};
    // Amounts of every size, from cents to the widest the journal holds,
    // added and subtracted so sums wander over the field's whole range.
    const std::int64_t scales[] = {100, 10'000, 1'000'000, 100'000'000, 10'000'000'000, 99'999'999'999'999};
    for (std::int64_t scale : scales) {
        std::int64_t cents = 0;
        double stored = 0;
        for (int i = 0; i < 20'000; ++i) {
            const auto raw = static_cast<std::int64_t>(rng.next() % static_cast<std::uint64_t>(scale));
            const double amount = table::stored_number(static_cast<double>(raw) / 100, kAmount, scratch);
            const double signed_amount = (rng.next() & 1) ? amount : -amount;
            double expected = 0;
            bool too_wide = false;
            try {
                expected = table::stored_number(stored + signed_amount, kAmount, scratch);
            } catch (const RuntimeFailure&) {
                too_wide = true;
            }
            if (too_wide) {
                EXPECT_THROW(field.add(cents, signed_amount, scratch), RuntimeFailure) << stored;
                continue;  // the sum stays as it was, as after a failed write
            }
            cents = field.add(cents, signed_amount, scratch);
            ASSERT_EQ(CentsField::value_of(cents), expected) << stored << " + " << signed_amount;
            stored = expected;
        }
    }
}

TEST(CentsSum, TheFieldsWidestSumsAndTheFirstTooWide) {
    const CentsField field(kAmount);
    std::string scratch;
    struct Case {
        double start, amount;
        bool fails;
    } cases[] = {
        {999'999'999'999.98, 0.01, false},   // twelve digits before the point
        {999'999'999'999.99, 0.01, true},
        {-99'999'999'999.98, -0.01, false},  // eleven when negative
        {-99'999'999'999.99, -0.01, true},
        {0.1, 0.2, false},                   // 0.30000000000000004 in doubles
    };
    for (const Case& c : cases) {
        std::int64_t cents = 0;
        ASSERT_TRUE(CentsField::cents_of(c.start, cents));
        if (c.fails) {
            EXPECT_THROW(field.add(cents, c.amount, scratch), RuntimeFailure) << c.start;
        } else {
            EXPECT_EQ(CentsField::value_of(field.add(cents, c.amount, scratch)),
                      table::stored_number(c.start + c.amount, kAmount, scratch))
                << c.start;
        }
    }
}

// Every sum the field holds is its own stored value, so writing it as it
// is stores what the number rule stores: at the edges of the field's range,
// where the rule's quick test gives way to the number text, and between.
TEST(CentsSum, EverySumTheFieldHoldsIsWhatTheRuleStores) {
    const CentsField field(kAmount);
    std::string scratch;
    std::vector<std::int64_t> sums = {0, 1, -1, 99, -99, 100, 12'345, 89'999'999'999'999, 90'000'000'000'000,
                                      99'999'999'999'999, -8'999'999'999'999, -9'000'000'000'000,
                                      -9'999'999'999'999};
    Rng rng{5};
    for (int i = 0; i < 20000; ++i) {
        const auto c = static_cast<std::int64_t>(rng.next() % 100'000'000'000'000);
        sums.push_back(c);
        if (c < 10'000'000'000'000) sums.push_back(-c);
    }
    for (const std::int64_t c : sums) {
        ASSERT_TRUE(field.holds(c)) << c;
        const double stored = table::stored_number(CentsField::value_of(c), kAmount, scratch);
        ASSERT_EQ(stored, CentsField::value_of(c)) << c;
        ASSERT_EQ(std::signbit(stored), std::signbit(CentsField::value_of(c))) << c;
    }
    EXPECT_FALSE(field.holds(100'000'000'000'000));
    EXPECT_FALSE(field.holds(-10'000'000'000'000));
}

}  // namespace
}  // namespace sped
