#pragma once
// The trial-balance table BALAN (book layout, work area 8, index "contare"
// on conta) for the stretch DAP1 to DAP2, and the zero-account pruning.
#include "run/run.h"

namespace sped {

// Build BALAN afresh: the chart in code order, the journal posted in record
// order, referential data for rows with postings of their own, the roll-up
// in code order. Leaves area 8 selected, BALAN at its end of table. The two
// names are one builder.
void G_FAZBAL78(Run& run);
void B_FAZBAL78(Run& run);

// Marks for deletion, in the current area (BALAN in code order), every row
// that, with every row whose code begins with its trimmed code, has zero
// saldo, debito_b and credito_b. Leaves the table at its end.
void ACERTAZERO(Run& run);

}  // namespace sped
