#pragma once
// The month loop of the ECD writers: DAP1 and DAP2 set to each month part of
// the period in turn, the month records collected in the month line buffers
// and copied into the line store after the last month, DAP1 and DAP2
// restored.
#include "run/run.h"

namespace sped {

void G_REGISTROI(Run& run);  // book G: I150/I155, then I200/I250
void B_REGISTROI(Run& run);  // books B and T: I150/I151/I155, then I300/I310

}  // namespace sped
