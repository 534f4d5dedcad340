#include "ecd/income_statement.h"

#include "common/failure.h"

namespace sped {

// Not yet part of this build: a runtime failure, so a valid export never
// yields an incomplete file reported as success.
void FAZERJ150(Run& run) {
    SPED_PROC(run, "FAZERJ150");
    throw RuntimeFailure("FAZERJ150 is not part of this build");
}

}  // namespace sped
