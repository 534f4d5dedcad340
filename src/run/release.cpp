/*
 * Ends the run: FECHAFINAL if shown, every window released, ProgramEnd thrown.
 */
#include "run/release.h"

#include "run/cleanup.h"

namespace sped {

void release_all_windows(Run& run) {
    if (run.main_window_shown) FECHAFINAL(run);
    run.win.release_all();
    throw ProgramEnd{};
}

}  // namespace sped
