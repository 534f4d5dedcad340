/*
 * fits checks every touched row's partial sums against its field from what the CentsSums hold now,
 * and add_into then adds the nets; post_ahead calls them in that order.
 */
#include "ecd/posting_ahead.h"

namespace sped {

bool fits(const StretchSums& stretch, std::span<CentsSums* const> sums) {
    for (std::size_t k = 0; k < sums.size(); ++k) {
        const CentsField& field = sums[k]->field();
        for (std::uint32_t row = 0; row < stretch.rows(); ++row) {
            if (!stretch.touched(k, row)) continue;
            // A magnitude too large for the signed cast below is refused first.
            if (stretch.magnitude(k, row) >= StretchSums::kMostMagnitude) return false;
            // Every partial sum lies within the magnitude of the legs around
            // what the row holds.
            const std::int64_t from = sums[k]->cents(row);
            const auto m = static_cast<std::int64_t>(stretch.magnitude(k, row));
            // With 100 cents held and a magnitude of 30, every partial sum lies between 70 and
            // 130, so both ends must fit the field.
            if (!field.holds(from + m) || !field.holds(from - m)) return false;
        }
    }
    return true;
}

void add_into(const StretchSums& stretch, std::span<CentsSums* const> sums) {
    for (std::size_t k = 0; k < sums.size(); ++k)
        for (std::uint32_t row = 0; row < stretch.rows(); ++row)
            if (stretch.touched(k, row)) sums[k]->add_net(row, stretch.net(k, row));
}

}  // namespace sped
