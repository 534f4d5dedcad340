#pragma once
// The run log of a failed run: a header and one line per error entry, in
// the error table's order, written to VARQ_ERRO.
#include <string>

#include "run/run.h"

namespace sped {

// Writes the run log from ARQ_001 (area 2, which becomes current); it
// replaces any file of that name once it is whole and on disk. A run log that
// cannot be written is a RuntimeFailure naming the file and the system's
// reason, and no part of it stands under its name.
void write_run_log(Run& run);

// One entry's line without its line end: linha as number text of width 6
// (all its digits when it has more), 2 blanks, descri trimmed. Appends to out.
void append_run_log_line(std::string& out, double linha, std::string_view descri);

}  // namespace sped
