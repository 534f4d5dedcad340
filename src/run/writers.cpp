#include "common/failure.h"
#include "run/run.h"

namespace sped {

// The ECD and FCONT writers are not part of this build: each placeholder is
// a runtime failure, so a valid export never yields an empty output file
// reported as success.
Writers default_writers() {
    Writers w;
    w.G_FFAZSPED = [](Run& run) {
        SPED_PROC(run, "G_FFAZSPED");
        throw RuntimeFailure("The ECD writer is not part of this build");
    };
    w.B_FFAZSPED = [](Run& run) {
        SPED_PROC(run, "B_FFAZSPED");
        throw RuntimeFailure("The ECD writer is not part of this build");
    };
    w.FCONT_1 = [](Run& run) {
        SPED_PROC(run, "FCONT_1");
        throw RuntimeFailure("The FCONT writer is not part of this build");
    };
    return w;
}

}  // namespace sped
