#pragma once
// The FCONT writer's own state, passed to the procedures it calls: the
// assessment type of the book and the result of each FCONT period. It lives
// while the writer runs.
#include <string>

namespace sped {

struct FcontState {
    // campo07 of the first book record, its one character as stored:
    // "A" for one annual period, "T" for calendar quarters.
    std::string assessment;

    // The period results, signed debit-positive; 0 for a period that did
    // not run.
    double LUCRO_A00 = 0;
    double LUCRO_T01 = 0;
    double LUCRO_T02 = 0;
    double LUCRO_T03 = 0;
    double LUCRO_T04 = 0;
};

}  // namespace sped
