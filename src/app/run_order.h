#pragma once
// The run order: the start-up handler of the main window, which performs
// the whole run and ends it through the release of all windows.
#include <string>

#include "run/run.h"

namespace sped {

// Never returns: every branch ends in release_all_windows (ProgramEnd); a
// runtime failure escapes as an exception for the runtime-error handler.
[[noreturn]] void FINICIA(Run& run);

// The history-code list of a block table (BLOCO_H or BLOCO_I): every
// campo02 in record order, trimmed and followed by "**".
std::string history_code_list(Run& run, int area);

}  // namespace sped
