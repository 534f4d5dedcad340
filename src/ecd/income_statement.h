#pragma once
// The income statement: the J150 lines, from the chart, the journal and the
// statement item codes of the referential chart.
#include "run/run.h"

namespace sped {

// Sums the journal lines up to DAP2 (closing entries left out) by chart
// account, places the accounts in the statement items of their referential
// codes, totals the groups, computes the net result and appends one J150
// line per statement line to the line store, in print order. Replaces what
// is open in areas 8 and 9; leaves DBJ150D (the lines) selected in area 8,
// DBJ150 (the accounts) open in area 9, BLOCO_E in record order and BLOCO_G
// in date order. A sum too wide for its field is a RuntimeFailure.
void FAZERJ150(Run& run);

}  // namespace sped
