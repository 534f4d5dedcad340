#pragma once
// The release of all windows: every end of a run after the access gate.
#include "run/run.h"

namespace sped {

// Runs the main window's release handler FECHAFINAL when the main window
// has been shown, destroys every window and ends the run by throwing
// ProgramEnd (exit code 0). Never returns.
[[noreturn]] void release_all_windows(Run& run);

}  // namespace sped
