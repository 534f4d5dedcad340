#pragma once
// The error table ARQ_001 and its one append operation.
#include <string_view>

#include "run/run.h"

namespace sped {

// Creates ARQ_001 empty in area 2 with its index on coderro in control.
void create_error_table(Run& run);

// Appends an error entry through the alias, whatever area is current, and
// sets VTEMERRO; the current area and record stay as they were.
void ANEXAERRO(Run& run, std::string_view code, double line, std::string_view text);

}  // namespace sped
