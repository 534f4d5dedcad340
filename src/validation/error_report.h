#pragma once
// The error report of a failed run (SPMOSTRA), shown in the report window.
#include "run/run.h"

namespace sped {

// The error report: columns "  Linha" (100 px) and "Detalhe" (1200 px).
void SPMOSTRA(Run& run);

}  // namespace sped
