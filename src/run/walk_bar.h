#pragma once
// The progress bar of a walk over n rows.
#include <limits>

#include "run/run.h"

namespace sped {

// The positions of a walk over n rows: before the k-th row (k from 1) the
// whole part of k / n, times 100 (divided first, then multiplied; 0 when n
// is 0). The position can only grow with k, so instead of that double
// formula per row the steps keep the first row at which it next changes and
// compare an integer; at that row the formula decides again.
class BarSteps {
public:
    explicit BarSteps(double n) : n_(n) {}

    // The position before row k. True when it differs from the position of
    // the previous call (any position differs from none before the first).
    bool advance(long k, int& position) {
        if (k >= from_ && k < next_) return false;
        return step(k, position);
    }
    // After a call for row k: the first row whose position may differ.
    long next_change() const { return next_; }

private:
    bool step(long k, int& position);
    double n_;
    int last_ = -1;
    // Rows from_ to next_ - 1 all have the position last_.
    long from_ = std::numeric_limits<long>::max();
    long next_ = 0;
};

// The bar of a walk: ESBARRA is called only when the position changes (it
// would not draw an equal position again), so a walk of a million rows
// makes a hundred calls, not a million.
class WalkBar {
public:
    WalkBar(Run& run, double n) : run_(run), steps_(n) {}
    void before_row(long k) {
        int position = 0;
        if (steps_.advance(k, position)) ESBARRA(run_, position);
    }

private:
    Run& run_;
    BarSteps steps_;
};

}  // namespace sped
