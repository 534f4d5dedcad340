#pragma once
// The runtime-error handler: what an unexpected failure of the run leaves
// behind. The run ends without its release handler, so the work files stay
// for inspection.
#include <string>
#include <string_view>

#include "run/run.h"

namespace sped {

// Writes every open table to its file, appends a report to ErrorLog.htm in
// run.program_dir, shows the "Program Error" message box and closes every
// table. Deletes nothing and never throws.
void handle_runtime_failure(Run& run, std::string_view description);

// The HTML report of one failure, as appended to ErrorLog.htm.
std::string failure_report(const Run& run, std::string_view description,
                           std::string_view when);

// Text with &, <, >, " and ' written as HTML entities.
std::string html_escape(std::string_view text);

}  // namespace sped
