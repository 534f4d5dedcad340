#pragma once
// The summary window: the report window over the error table with the
// title "Resumo" and one column.
#include "run/run.h"

namespace sped {

// Lists the rows of ARQ_001 (their descri) and returns when closed.
void SPMOSTRA2(Run& run);

}  // namespace sped
