#include "app/writers.h"

#include "common/failure.h"

namespace sped {

namespace {

// A writer that is not part of this build: a runtime failure, so a valid
// export never yields an empty output file reported as success.
Writer missing_writer(const char* procedure, const char* kind) {
    return [procedure, kind](Run& run) {
        SPED_PROC(run, procedure);
        throw RuntimeFailure(std::string("The ") + kind + " writer is not part of this build");
    };
}

}  // namespace

Writers default_writers() {
    return {missing_writer("G_FFAZSPED", "ECD"), missing_writer("B_FFAZSPED", "ECD"),
            missing_writer("FCONT_1", "FCONT")};
}

}  // namespace sped
