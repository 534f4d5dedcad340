#include "fcont/period_sums.h"

#include <algorithm>

namespace sped {

PeriodSums::PeriodSums(const std::vector<std::pair<Date, Date>>& periods, std::size_t rows) {
    for (const auto& [first, last] : periods) {
        bounds_.push_back(first.serial());
        bounds_.push_back((last + 1).serial());
    }
    std::sort(bounds_.begin(), bounds_.end());
    bounds_.erase(std::unique(bounds_.begin(), bounds_.end()), bounds_.end());
    cells_.assign(rows * bounds_.size() * kKinds, 0);
    magnitude_.assign(rows, 0);
}

void PeriodSums::add(const PeriodSums& other) {
    for (std::size_t at = 0; at < cells_.size(); ++at) cells_[at] += other.cells_[at];
    for (std::size_t row = 0; row < magnitude_.size(); ++row)
        magnitude_[row] = std::min(magnitude_[row] + other.magnitude_[row], StretchSums::kMostMagnitude);
}

bool PeriodSums::within(std::uint64_t most) const {
    return std::all_of(magnitude_.begin(), magnitude_.end(), [most](std::uint64_t m) { return m <= most; });
}

std::size_t PeriodSums::bound(Date d) const {
    return static_cast<std::size_t>(std::lower_bound(bounds_.begin(), bounds_.end(), d.serial()) - bounds_.begin());
}

PeriodSums::Sums PeriodSums::of(std::size_t from, std::size_t to, std::uint32_t row) const {
    // Days before the period are in the stretches up to its first day's
    // bound, its days in those after it up to the bound after its last.
    const std::uint64_t* cell = &cells_[static_cast<std::size_t>(row) * bounds_.size() * kKinds];
    std::uint64_t opening = 0, debit = 0, credit = 0;
    // Every leg dated before the period, signed: debits less credits.
    for (std::size_t s = 0; s <= from; ++s)
        opening += cell[s * kKinds + kOpening] + cell[s * kKinds + kDebit] - cell[s * kKinds + kCredit] +
                   cell[s * kKinds + kLeftOut];
    for (std::size_t s = from + 1; s <= to; ++s) {
        opening += cell[s * kKinds + kOpening];
        debit += cell[s * kKinds + kDebit];
        credit += cell[s * kKinds + kCredit];
    }
    return {static_cast<std::int64_t>(opening), static_cast<std::int64_t>(debit), static_cast<std::int64_t>(credit)};
}

}  // namespace sped
