#pragma once
// The progress bar of a walk over n rows, worked out before the walk: the
// rows at which a WalkBar would draw a new position. A walk that draws at
// those rows shows the same bar, row for row, without a division per row.
#include <vector>

#include "run/run.h"

namespace sped {

struct BarStep {
    long first_row;  // k, from 1: the position is drawn before this row
    int position;    // the whole part of k / total, times 100
};

// The steps of a walk over rows 1 to `rows` with the bar at k / total:
// every row whose position differs from the row before it (the first row
// always), in order.
std::vector<BarStep> walk_bar_steps(long rows, double total);

// The bar as a walk over the journal's `rows` lines draws it, the bar at
// k / MAXREG_G before the k-th: 0 first, then each step's position.
void draw_journal_walk_bar(Run& run, long rows);

// Walks the rows 0 to rows - 1, drawing each step's position (ESBARRA)
// before its row, and calls body(row) for every row.
template <class Body>
void walk_with_bar(Run& run, const std::vector<BarStep>& steps, long rows, Body&& body) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        ESBARRA(run, steps[i].position);
        const long end = i + 1 < steps.size() ? steps[i + 1].first_row - 1 : rows;
        for (long r = steps[i].first_row - 1; r < end; ++r) body(r);
    }
}

}  // namespace sped
