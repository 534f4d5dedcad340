#pragma once
// Block M of the FCONT file: M001, M020 with the assessment type, one M030
// per period result that is not zero (in whole cents), and M990.
#include "fcont/fcont_state.h"
#include "run/run.h"

namespace sped {

// Appends block M to the line store; the line store is selected on return.
void FAZER_REG78(Run& run, const FcontState& state);

}  // namespace sped
