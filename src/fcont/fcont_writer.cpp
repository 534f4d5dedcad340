#include "fcont/fcont_writer.h"

#include "common/failure.h"

namespace sped {

// Not yet part of this build: a runtime failure, so a valid export never
// yields an incomplete file reported as success.
void FCONT_1(Run& run) {
    SPED_PROC(run, "FCONT_1");
    throw RuntimeFailure("FCONT_1 is not part of this build");
}

}  // namespace sped
