#pragma once
// The ECD file writers: the line store SPEDF filled with the whole file,
// 0000 to 9999.
#include "run/run.h"

namespace sped {

void G_FFAZSPED(Run& run);  // book type G
void B_FFAZSPED(Run& run);  // book types B and T

}  // namespace sped
