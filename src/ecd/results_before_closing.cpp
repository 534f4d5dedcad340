#include "ecd/results_before_closing.h"

#include "common/failure.h"

namespace sped {

// Not yet part of this build: a runtime failure, so a valid export never
// yields an incomplete file reported as success.
void FREGI355(Run& run) {
    SPED_PROC(run, "FREGI355");
    throw RuntimeFailure("FREGI355 is not part of this build");
}

}  // namespace sped
