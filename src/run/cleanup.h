#pragma once
// The release handler of the main window: closes every table and deletes
// the work files of the run, then releases the working directory's lock.
#include <array>
#include <string_view>

#include "run/run.h"

namespace sped {

// The work files deleted at the orderly end, in the order of deletion.
// The month line buffers spi_150.dad and spi_300.dad are deleted by the
// month loop itself; the run log, the output file and ErrorLog.htm never.
extern const std::array<std::string_view, 28> kWorkFiles;

void FECHAFINAL(Run& run);

}  // namespace sped
