#include "ecd/posting_ahead.h"

#include <algorithm>

namespace sped {

void StretchSums::size(std::size_t sums, std::size_t rows) {
    rows_ = rows;
    net_.assign(sums * rows, 0);
    magnitude_.assign(sums * rows, 0);
    touched_.assign(sums * rows, 0);
}

void StretchSums::add(const StretchSums& other) {
    for (std::size_t at = 0; at < net_.size(); ++at) {
        if (!other.touched_[at]) continue;
        net_[at] += other.net_[at];
        magnitude_[at] = std::min(magnitude_[at] + other.magnitude_[at], kMostMagnitude);
        touched_[at] = 1;
    }
}

bool StretchSums::fits(std::span<CentsSums* const> sums) const {
    for (std::size_t k = 0; k < sums.size(); ++k) {
        const CentsField& field = sums[k]->field();
        for (std::uint32_t row = 0; row < rows_; ++row) {
            const std::size_t at = k * rows_ + row;
            if (!touched_[at]) continue;
            if (magnitude_[at] >= kMostMagnitude) return false;
            // Every partial sum lies within the magnitude of the legs around
            // what the row holds.
            const std::int64_t from = sums[k]->cents(row);
            const auto m = static_cast<std::int64_t>(magnitude_[at]);
            if (!field.holds(from + m) || !field.holds(from - m)) return false;
        }
    }
    return true;
}

void StretchSums::add_into(std::span<CentsSums* const> sums) const {
    for (std::size_t k = 0; k < sums.size(); ++k)
        for (std::uint32_t row = 0; row < rows_; ++row) {
            const std::size_t at = k * rows_ + row;
            if (touched_[at]) sums[k]->add_net(row, static_cast<std::int64_t>(net_[at]));
        }
}

}  // namespace sped
