#pragma once
// The output file of a successful run: the line store SPEDF written in
// record order, each row's three fields joined, trimmed and ended by CR LF.
#include "run/run.h"

namespace sped {

// Writes SPEDF (area 35, which becomes current) to VARQ_E; it replaces any
// file of that name once it is whole and on disk. An output file that cannot
// be written is a RuntimeFailure naming the file and the system's reason,
// and no part of it stands under its name.
void write_output_file(Run& run);

}  // namespace sped
