#pragma once
// The closing summary of a successful run: totals of the journal entry lines
// by history class and account group, shown in the summary window.
#include "run/run.h"

namespace sped {

// Shows the book period on the status line, totals every row of BLOCO_G
// (area 17, export order, whatever its date) by history class (HPIMPLANTA,
// HPENCERRA) and first character of each leg's account, replaces the rows of
// the error table (area 2) by the summary rows (descri alone) and shows them
// (SPMOSTRA2); returns when the window has been closed. Needs DAP1, DAP2,
// MAXREG_G and both history-code lists set.
void SP_09(Run& run);

}  // namespace sped
