#include "run/walk_bar.h"

#include <cmath>

#include "common/number.h"

namespace sped {

namespace {

int position_at(long k, double n) {
    return static_cast<int>(whole_part(safe_div(static_cast<double>(k), n) * 100));
}

}  // namespace

bool BarSteps::step(long k, int& position) {
    position = position_at(k, n_);
    const bool changed = position != last_;
    last_ = position;
    from_ = k;
    // Without a count of at least one row, or far beyond any bar, the
    // position is not known to grow by whole steps: every row is computed.
    if (!(n_ >= 1) || n_ > 1e15 || position < 0 || position > 100000000) {
        next_ = k + 1;
        return changed;
    }
    // The first row of the next position, estimated from the exact
    // quotient, then moved until the formula itself agrees: the row before
    // it still has this position, the row itself has another.
    const double estimate = std::ceil((position + 1.0) * n_ / 100.0);
    long next = estimate > static_cast<double>(k + 1) ? static_cast<long>(estimate) : k + 1;
    while (next > k + 1 && position_at(next - 1, n_) != position) --next;
    while (position_at(next, n_) == position) ++next;
    next_ = next;
    return changed;
}

}  // namespace sped
