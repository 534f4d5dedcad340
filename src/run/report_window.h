#pragma once
// The report window Win_mostra over the error table ARQ_001, which the
// error report of a failed run and the summary window share, each with its
// own title and columns.
#include <string>
#include <vector>

#include "run/run.h"
#include "ui/window.h"

namespace sped {

// What differs between the two uses of the window.
struct MostraLayout {
    std::string title;    // already converted
    std::string tooltip;
    std::vector<ui::ReportColumn> columns;
    bool show_linha;      // first column: linha as a whole number
};

// Lists ARQ_001 (area 2) in code order, first entry on top, and returns when
// the window has been closed. Closing the main window meanwhile ends the
// program at once, as after the report (release_all_windows).
void show_mostra(Run& run, const MostraLayout& layout);

}  // namespace sped
