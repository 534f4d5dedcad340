/*
 * Sizes a stretch's zeroed sums and adds one stretch's sums into another, cell by cell.
 */
#include "run/stretch_sums.h"

namespace sped {

void StretchSums::size(std::size_t sums, std::size_t rows) {
    rows_ = rows;
    net_.assign(sums * rows, 0);
    magnitude_.assign(sums * rows, 0);
    touched_.assign(sums * rows, 0);
}

void StretchSums::add(const StretchSums& other) {
    for (std::size_t at = 0; at < net_.size(); ++at) {
        // Cells that other never touched are skipped, so touched stays clear unless some stretch
        // had a leg.
        if (!other.touched_[at]) continue;
        net_[at] += other.net_[at];
        magnitude_[at] = std::min(magnitude_[at] + other.magnitude_[at], kMostMagnitude);
        touched_[at] = 1;
    }
}

}  // namespace sped
