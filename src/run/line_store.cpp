#include "run/line_store.h"

#include "common/tables.h"

namespace sped {

void create_line_stores(Run& run) {
    SPED_PROC(run, "CRIASPEDF");
    run.ws.create(tables::SPEDF, false);
    run.ws.create(tables::SPED350, false);
}

}  // namespace sped
