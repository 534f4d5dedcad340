#pragma once
// The FCONT file writer: the line store SPEDF filled with the whole file.
#include "run/run.h"

namespace sped {

void FCONT_1(Run& run);

}  // namespace sped
