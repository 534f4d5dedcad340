/*
 * Shows the error table's rows in the report window titled "Resumo", with one column.
 */
#include "summary/summary_window.h"

#include "run/report_window.h"

namespace sped {

void SPMOSTRA2(Run& run) {
    SPED_PROC(run, "SPMOSTRA2");
    show_mostra(run, {run.win.oem_to_ansi("Resumo"), "Resumo", {{"", 1200}}, false});
}

}  // namespace sped
