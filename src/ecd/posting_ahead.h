#pragma once
// A long walk that posts journal legs into sums of whole cents (CentsSums),
// worked by helper threads in stretches of its positions instead of in walk
// order (run/stretch_sums.h). When no partial sum of any row, in any order
// of its legs, can leave its field, the sums come out as the walk in order
// leaves them. Otherwise nothing changes, and the caller walks in order and
// fails where that walk fails.
#include <span>

#include "ecd/account_sums.h"
#include "run/run.h"
#include "run/stretch_sums.h"

namespace sped {

// Whether no partial sum can leave its field, from what `sums` hold now.
bool fits(const StretchSums& stretch, std::span<CentsSums* const> sums);
// Adds the net amounts into `sums`.
void add_into(const StretchSums& stretch, std::span<CentsSums* const> sums);

// The walk over positions 0 to n-1 posted into `sums` so (sum_ahead). True
// when the sums were posted so; false when the walk is to be made in order.
template <class Post>
bool post_ahead(Run& run, std::size_t n, std::span<CentsSums* const> sums, const Post& post) {
    if (sums.empty()) return false;
    StretchSums total;
    if (!sum_ahead(run, n, sums.size(), sums.front()->rows(), post, total) || !fits(total, sums)) return false;
    add_into(total, sums);
    return true;
}

}  // namespace sped
