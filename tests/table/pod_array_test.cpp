// The per-row arrays keep every value while they grow from a small block to
// a mapping of their own and on through remaps, and when moved or swapped.
#include <gtest/gtest.h>

#include <cstdint>

#include "table/pod_array.h"

namespace sped::table {
namespace {

bool holds_sequence(const PodArray<std::uint64_t>& a, std::size_t n) {
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != i * 7919) return false;
    return true;
}

TEST(PodArray, KeepsItsValuesAcrossEveryGrowth) {
    // 3 million values: 24 MB, past the first mapping and several remaps.
    constexpr std::size_t n = 3'000'000;
    PodArray<std::uint64_t> a;
    for (std::size_t i = 0; i < n; ++i) a.push_back(i * 7919);
    EXPECT_TRUE(holds_sequence(a, n));

    // A reserve from a small block straight to a mapping copies what it held.
    PodArray<std::uint64_t> b;
    for (std::size_t i = 0; i < 1000; ++i) b.push_back(i * 7919);
    b.reserve(n);
    for (std::size_t i = 1000; i < n; ++i) b.push_back(i * 7919);
    EXPECT_TRUE(holds_sequence(b, n));

    // Reserved for a count that is no power of two, then grown past it
    // more than once: every mapping, at whatever address it lands, grows on.
    for (std::size_t reserved : {std::size_t{500'001}, std::size_t{700'003}, std::size_t{262'145}}) {
        PodArray<std::uint64_t> c;
        c.reserve(reserved);
        for (std::size_t i = 0; i < n; ++i) c.push_back(i * 7919);
        EXPECT_TRUE(holds_sequence(c, n)) << reserved;
    }

    PodArray<std::uint64_t> moved(std::move(a));
    EXPECT_TRUE(holds_sequence(moved, n));
    EXPECT_EQ(a.size(), 0u);
    PodArray<std::uint64_t> small;
    small.push_back(0);
    small.swap(moved);
    EXPECT_TRUE(holds_sequence(small, n));
    EXPECT_TRUE(holds_sequence(moved, 1));
    small = std::move(moved);  // the mapping given back, the small block taken
    EXPECT_TRUE(holds_sequence(small, 1));
    b.release();
    EXPECT_TRUE(b.empty());
    b.push_back(0);
    EXPECT_TRUE(holds_sequence(b, 1));
}

}  // namespace
}  // namespace sped::table
