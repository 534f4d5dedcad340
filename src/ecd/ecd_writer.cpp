#include "ecd/ecd_writer.h"

#include "common/failure.h"

namespace sped {

// Not yet part of this build: a runtime failure, so a valid export never
// yields an incomplete file reported as success.
void G_FFAZSPED(Run& run) {
    SPED_PROC(run, "G_FFAZSPED");
    throw RuntimeFailure("G_FFAZSPED is not part of this build");
}

void B_FFAZSPED(Run& run) {
    SPED_PROC(run, "B_FFAZSPED");
    throw RuntimeFailure("B_FFAZSPED is not part of this build");
}

}  // namespace sped
