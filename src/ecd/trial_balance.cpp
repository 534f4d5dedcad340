#include "ecd/trial_balance.h"

#include "common/failure.h"

namespace sped {

// Not yet part of this build: a runtime failure, so a valid export never
// yields an incomplete file reported as success.
void G_FAZBAL78(Run& run) {
    SPED_PROC(run, "G_FAZBAL78");
    throw RuntimeFailure("G_FAZBAL78 is not part of this build");
}

void B_FAZBAL78(Run& run) {
    SPED_PROC(run, "B_FAZBAL78");
    throw RuntimeFailure("B_FAZBAL78 is not part of this build");
}

void ACERTAZERO(Run& run) {
    SPED_PROC(run, "ACERTAZERO");
    throw RuntimeFailure("ACERTAZERO is not part of this build");
}

}  // namespace sped
