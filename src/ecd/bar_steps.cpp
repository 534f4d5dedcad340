#include "ecd/bar_steps.h"

#include "common/number.h"

namespace sped {

namespace {

int position_at(long k, double total) {
    return static_cast<int>(whole_part(safe_div(static_cast<double>(k), total) * 100));
}

}  // namespace

std::vector<BarStep> walk_bar_steps(long rows, double total) {
    std::vector<BarStep> steps;
    long k = 1;
    while (k <= rows) {
        const int p = position_at(k, total);
        steps.push_back({k, p});
        if (!(total > 0)) {
            // No growing position to search along: row by row.
            ++k;
            while (k <= rows && position_at(k, total) == p) ++k;
            continue;
        }
        // The position never falls as k grows: the first row beyond p.
        long lo = k + 1, hi = rows + 1;
        while (lo < hi) {
            const long mid = lo + (hi - lo) / 2;
            if (position_at(mid, total) != p)
                hi = mid;
            else
                lo = mid + 1;
        }
        k = lo;
    }
    return steps;
}

}  // namespace sped
