/*
 * Shows the run's error report in the report window: a title converted by oem_to_ansi, a line
 * column and a detail column.
 */
#include "validation/error_report.h"

#include "common/text.h"
#include "run/report_window.h"

namespace sped {

void SPMOSTRA(Run& run) {
    SPED_PROC(run, "SPMOSTRA");
    std::string title = run.win.oem_to_ansi("Relat\xA2rio de Erros");
    show_mostra(run, {title, title, {{"  Linha", 100}, {blanks(15) + "Detalhe", 1200}}, true});
}

}  // namespace sped
