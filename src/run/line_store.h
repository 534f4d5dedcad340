#pragma once
// The line store SPEDF (area 35) and the FCONT result store SPED350 (area 36).
#include "run/run.h"

namespace sped {

// Creates both stores empty, each in its area; area 36 is current afterwards.
void create_line_stores(Run& run);

}  // namespace sped
