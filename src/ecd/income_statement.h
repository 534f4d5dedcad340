#pragma once
// The income statement: the J150 lines, from the chart, the journal and the
// statement item codes of the referential chart.
#include "run/run.h"

namespace sped {

void FAZERJ150(Run& run);

}  // namespace sped
