/*
 * Checks JoinedCodes against a plain text search of its joined text. It runs one fixed case, then
 * 2000 pseudo-random short codes, each appended only when not already found, under three reserve
 * sizes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/text.h"
#include "ecd/joined_codes.h"

namespace sped {
namespace {

TEST(JoinedCodes, ACodeIsContainedWhereverItOccursInTheJoinedText) {
    JoinedCodes codes;
    EXPECT_FALSE(codes.contains("1"));
    codes.append("1.01");
    codes.append("1.01.01");
    struct Case {
        std::string_view code;
        bool contained;
    } cases[] = {{"1.01", true}, {"1.01.01", true}, {"1.011", true}, {"01.0", true},
                 {"1.01.01.01", false}, {"2", false}, {"", false}, {"1.011.01.01", true}};
    // A code counts wherever it occurs in the joined text, even across the join: "1.011" exists
    // only where "1.01" meets "1.01.01". The empty code is reported as not contained.
    for (const Case& c : cases) EXPECT_EQ(codes.contains(c.code), c.contained) << c.code;
    // Codes are joined with no separator between them.
    EXPECT_EQ(codes.text(), "1.011.01.01");
}

// With room reserved too small, large enough or none at all, the answers are the same.
TEST(JoinedCodes, AgreesWithTheTextSearchOnManyCodes) {
    // Short codes over a small alphabet, so that matches across joins are common.
    std::uint64_t s = 7;
    auto next = [&] {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned>(s >> 33);
    };
    auto code = [&] {
        std::string c;
        const unsigned n = 1 + next() % 6;
        for (unsigned i = 0; i < n; ++i) c += "01.2"[next() % 4];
        return c;
    };
    for (const std::size_t reserved : {std::size_t{0}, std::size_t{100}, std::size_t{20000}}) {
        SCOPED_TRACE(reserved);
        // Reseeding gives every reserve size the same sequence of codes.
        s = 7;
        JoinedCodes codes;
        if (reserved > 0) codes.reserve(reserved);
        for (int i = 0; i < 2000; ++i) {
            const std::string c = code();
            // The expected answer is taken before appending, from the text as it stands.
            const bool expected = part_of(c, codes.text());
            ASSERT_EQ(codes.contains(c), expected) << c << " in " << codes.text();
            if (!expected) codes.append(c);
        }
    }
}

}  // namespace
}  // namespace sped
