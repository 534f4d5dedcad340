#pragma once
// The roll-up of a trial balance, apart from where its sums are kept: the
// table's own fields (trial_balance.cpp) or sums worked out in memory
// (month_balance.cpp), so both give the same sums and natures.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace sped {

// The amounts of a trial-balance row, in the order the roll-up adds them.
enum AmountField { kSaldoSum = 0, kDebitoSum = 1, kCreditoSum = 2 };

// Each row with amounts at its turn, in code order (`order`, record
// numbers), adds them to every account above it, up the parent chain
// (parent(at): the record above `at`, 0 for none), and gives them its
// nature. A chain that comes back to an account already reached in this
// walk ends there, so a cycle of parents adds nothing twice and a
// self-parent nothing to itself.
//
// cents(k, row) is the row's sum k as it stands; add(k, row, cents) adds to
// it and returns false to stop the walk there (the sum would leave its
// field), which roll_up_walk then returns. `nature` and `renamed` are by
// record number: the rows' natures, as views, and whether the walk gave
// one to the row.
template <class Parent, class Cents, class Add>
bool roll_up_walk(std::span<const std::uint32_t> order, Parent&& parent, Cents&& cents, Add&& add,
                  std::vector<std::string_view>& nature, std::vector<char>& renamed) {
    std::vector<std::uint32_t> reached(nature.size(), 0);
    std::uint32_t walk = 0;
    for (const std::uint32_t i : order) {
        const std::int64_t s = cents(kSaldoSum, i), d = cents(kDebitoSum, i), c = cents(kCreditoSum, i);
        if (s == 0 && d == 0 && c == 0) continue;
        const std::string_view row_nature = nature[i];
        reached[i] = ++walk;
        for (std::uint32_t at = parent(i); at != 0; at = parent(at)) {
            std::uint32_t& mark = reached[at];
            if (mark == walk) break;
            mark = walk;
            if (!add(kSaldoSum, at, s) || !add(kDebitoSum, at, d) || !add(kCreditoSum, at, c)) return false;
            nature[at] = row_nature;
            renamed[at] = 1;
        }
    }
    return true;
}

}  // namespace sped
