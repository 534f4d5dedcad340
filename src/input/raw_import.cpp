// The raw import of the export file into ARQ_000, one row per line.
#include <string>

#include "common/tables.h"
#include "input/loading.h"

namespace sped {

void raw_import(Run& run) {
    run.ws.select(tables::ARQ_000.area);
    run.ws.close_area();
    ESTEXTO(run, "Lendo arquivo " + run.st.VARQ_I);
    table::Table& arq = run.ws.create(tables::ARQ_000);
    // VARQ_I as given, without text substitution; the import adds ".txt" to
    // a name without extension and keeps the bytes as they are.
    arq.import_text(run.st.VARQ_I, run.st.settings.helpers_from_bytes, &run.helpers);
}

}  // namespace sped
