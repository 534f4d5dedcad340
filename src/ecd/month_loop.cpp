#include "ecd/month_loop.h"

#include "common/failure.h"

namespace sped {

// Not yet part of this build: a runtime failure, so a valid export never
// yields an incomplete file reported as success.
void G_REGISTROI(Run& run) {
    SPED_PROC(run, "G_REGISTROI");
    throw RuntimeFailure("G_REGISTROI is not part of this build");
}

void B_REGISTROI(Run& run) {
    SPED_PROC(run, "B_REGISTROI");
    throw RuntimeFailure("B_REGISTROI is not part of this build");
}

}  // namespace sped
