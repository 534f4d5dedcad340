#pragma once
// Loading of the export: the raw import into ARQ_000, the block tables and
// the referential chart, and the parse of every line into its block table.
#include <string_view>

#include "common/date.h"
#include "run/run.h"

namespace sped {

// Imports the export file VARQ_I into ARQ_000 (area 1), one row per line.
void raw_import(Run& run);

// Creates and opens BLOCO_A to BLOCO_I and BLOCO_PR (areas 11 to 20), the
// referential chart filled from "pr_sped.ref" when that file exists.
void ABREBLOCO(Run& run);

// Parses every row of ARQ_000 into the block table of its letter and
// records the missing blocks.
void VERIST000(Run& run);

// Parses one trimmed raw line (the current row of ARQ_000 gives its number).
void FCONTACAMPOS(Run& run, std::string_view line);

// A date from ddmmyyyy; an amount with a decimal comma.
Date TC_D(const Run& run, std::string_view text);
Date TC_D(int epoch, std::string_view text);  // the same with the run's epoch year given
double TC_V(std::string_view text);

}  // namespace sped
