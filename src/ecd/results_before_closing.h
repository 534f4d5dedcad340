#pragma once
// The results before closing: I350 and the I355 lines of the result
// accounts, over the BALAN that the month loop left.
#include "run/run.h"

namespace sped {

void FREGI355(Run& run);

}  // namespace sped
