#pragma once
// The output file of a successful run: the line store SPEDF written in
// record order, each row's three fields joined, trimmed and ended by CR LF.
#include "run/run.h"

namespace sped {

// Writes SPEDF (area 35, which becomes current) to VARQ_E, replacing any
// file of that name. A name that cannot be written gets no file; nothing is
// reported.
void write_output_file(Run& run);

}  // namespace sped
