#include <algorithm>

#include "run/run.h"

namespace sped {

void ESTEXTO(Run& run, std::string_view text) {
    SPED_PROC(run, "ESTEXTO");
    run.win.set_status(text);
}

void ESBARRA(Run& run, int position) {
    SPED_PROC(run, "ESBARRA");
    // The bar's range is 1 to 100: below it the bar is empty, above it full.
    const int drawn = std::clamp(position, 0, 100);
    if (drawn == run.last_progress) return;
    run.last_progress = drawn;
    run.win.set_progress(drawn);
}

}  // namespace sped
