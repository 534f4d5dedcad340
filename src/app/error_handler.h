#pragma once
// The runtime-error handler: what an unexpected failure of the run leaves
// behind. The run ends without its release handler, so the work files stay
// for inspection.
#include <string>
#include <string_view>
#include <vector>

#include "run/run.h"

namespace sped {

// Writes every open table to its file (once), appends a report to
// ErrorLog.htm in run.program_dir (whole or not at all), shows the
// "Program Error" message box and closes every table. The report and the box
// say which work files could not be written whole; the box also says when
// the report could not be appended. Deletes nothing and never throws.
void handle_runtime_failure(Run& run, std::string_view description);

// The HTML report of one failure, as appended to ErrorLog.htm; unwritten
// describes the work files that could not be written.
std::string failure_report(const Run& run, std::string_view description, std::string_view when,
                           const std::vector<std::string>& unwritten);

// Text with &, <, >, " and ' written as HTML entities.
std::string html_escape(std::string_view text);

}  // namespace sped
