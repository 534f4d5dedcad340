#include "summary/summary.h"

#include "summary/summary_window.h"

namespace sped {

// The totals are not part of this build yet: the summary window shows the
// emptied table.
void SP_09(Run& run) {
    SPED_PROC(run, "SP_09");
    run.ws.area(2).zap();
    SPMOSTRA2(run);
}

}  // namespace sped
