#pragma once
// The closing summary of a successful run: totals of the journal entry lines
// by history class and account group, shown in the summary window.
#include "run/run.h"

namespace sped {

// Replaces the rows of the error table by the summary rows and shows them
// (SPMOSTRA2); returns when the window has been closed.
void SP_09(Run& run);

}  // namespace sped
