#pragma once
// The opening term I030 and the closing term J900, which carry the number of
// lines of the whole file: the writer stores placeholders and, once block 9
// has given the count, rewrites both in place.
#include <string>

#include "run/run.h"

namespace sped {

// The complete records, from the current rows of BLOCO_A and BLOCO_D and
// the period DAP1 to DAP2, with the file's line count.
std::string opening_term(Run& run, long lines);
std::string closing_term(Run& run, long lines);

// Rewrites the first stored I030 and the first stored J900 of the line
// store with their complete records; no line is added or removed.
void line_count_fixup(Run& run, long lines);

}  // namespace sped
