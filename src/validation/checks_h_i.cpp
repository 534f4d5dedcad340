// The checks of the history codes of opening (block H) and closing (block
// I) entries: every code must be a standard history of block F.
#include <string>

#include "common/tables.h"
#include "run/error_table.h"
#include "validation/check_support.h"
#include "validation/checks.h"

namespace sped {

namespace {

using table::Field;
using table::Table;

void check_listed_histories(Run& run, const TableDef& def, std::string_view status) {
    Table& histories = run.ws.area(tables::BLOCO_F.area);
    Table& t = run.ws.area(def.area);
    const Field code = t.field("campo02");
    const Field linha = t.field("linha");
    std::string key;
    // A blank code is sought as blanks of the field's width too.
    validation::walk_record_order(run, def, status, [&](Table& row) {
        if (!validation::seek_padded(histories, row, code, key))
            ANEXAERRO(run, validation::kListedHistoryCode, row.number(linha),
                      validation::kListedHistoryText);
    });
}

}  // namespace

void VERIFICA_H(Run& run) {
    SPED_PROC(run, "VERIFICA_H");
    check_listed_histories(run, tables::BLOCO_H, "Verificando Bloco H");
}

void VERIFICA_I(Run& run) {
    SPED_PROC(run, "VERIFICA_I");
    check_listed_histories(run, tables::BLOCO_I, "Verificando Bloco I");
}

}  // namespace sped
