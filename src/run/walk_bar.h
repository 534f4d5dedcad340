#pragma once
// The progress bar of a walk over n rows.
#include "run/run.h"

namespace sped {

// Before the k-th row (k from 1) the bar shows the whole part of k / n,
// times 100 (divided first, then multiplied; 0 when n is 0). ESBARRA is
// called only when that position changes (it would not draw an equal
// position again), so a walk of a million rows makes a hundred calls, not
// a million.
class WalkBar {
public:
    WalkBar(Run& run, double n) : run_(run), n_(n) {}
    void before_row(long k);

private:
    Run& run_;
    double n_;
    int last_ = -1;
};

}  // namespace sped
