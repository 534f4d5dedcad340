#include "run/line_store.h"

#include "common/tables.h"

namespace sped {

void create_line_stores(Run& run) {
    SPED_PROC(run, "CRIASPEDF");
    run.ws.create(tables::SPEDF, false);
    run.ws.create(tables::SPED350, false);
    // Every writer fills the file's lines: their first chunk is made now.
    run.line_buffers.expect(1);
}

}  // namespace sped
