// ABREBLOCO: the block tables A to I and the referential chart.
#include <filesystem>
#include <system_error>

#include "common/tables.h"
#include "input/loading.h"

namespace sped {

namespace {
constexpr const char* kReferentialFile = "pr_sped.ref";
}

void ABREBLOCO(Run& run) {
    SPED_PROC(run, "ABREBLOCO");
    // Areas 11 to 19, each created empty (replacing an earlier run's file);
    // the indexes of BLOCO_E, BLOCO_F and BLOCO_G control their order from
    // the start, so every parsed row enters them.
    for (const TableDef* def : {&tables::BLOCO_A, &tables::BLOCO_B, &tables::BLOCO_C,
                                &tables::BLOCO_D, &tables::BLOCO_E, &tables::BLOCO_F,
                                &tables::BLOCO_G, &tables::BLOCO_H, &tables::BLOCO_I})
        run.ws.create(*def);

    // Area 20: the rows of "pr_sped.ref" (when there is one) go in before its
    // index is built.
    const TableDef& pr_def = tables::BLOCO_PR;
    table::Table& pr = run.ws.create(pr_def, false);
    std::error_code ec;
    if (std::filesystem::is_regular_file(kReferentialFile, ec)) pr.import_text(kReferentialFile);
    pr.create_index(pr_def.index_file, pr.field(pr_def.index_key));
}

}  // namespace sped
