#pragma once
// The FCONT periods: the book period for the assessment type "A", else the
// calendar quarters of the year of DAP2 that end after DAP1 and not after
// DAP2. Each period's trial balance writes its lines and sets its result.
#include <vector>

#include "common/date.h"
#include "fcont/fcont_state.h"
#include "run/run.h"

namespace sped {

struct FcontPeriod {
    Date first;
    Date last;
    double FcontState::*result;  // the period result it sets
};

// The periods in their order, for an assessment type and a book period.
std::vector<FcontPeriod> fcont_period_list(const std::string& assessment, Date dap1, Date dap2);

// Sets the five results to 0, then runs FGERA_I150 and ACHALUCRO for each
// period of the book period DAP1..DAP2 and keeps its result.
void fcont_periods(Run& run, FcontState& state);

}  // namespace sped
