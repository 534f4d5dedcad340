// The checks of the chart of accounts (block E) and of the standard
// histories (block F), both walked in code order.
#include <string>

#include "common/tables.h"
#include "common/text.h"
#include "run/error_table.h"
#include "validation/check_support.h"
#include "validation/checks.h"

namespace sped {

using table::Field;
using table::Table;
using validation::BoundRule;

// Walks the chart in index order. For each row it applies the code, type and level rules, then the
// parent rules, then the nature rule, and last seeks a named parent in the chart itself.
void VERIFICA_E(Run& run) {
    SPED_PROC(run, "VERIFICA_E");
    Table& e = run.ws.area(tables::BLOCO_E.area);
    const BoundRule code = validation::bind(run, e, validation::kAccountCode);
    const BoundRule type = validation::bind(run, e, validation::kAccountType);
    const BoundRule level_rule = validation::bind(run, e, validation::kAccountLevel);
    const BoundRule nature = validation::bind(run, e, validation::kAccountNature);
    const Field parent = e.field("campo05");
    const Field level = e.field("campo06");
    const Field linha = e.field("linha");
    std::string buf;
    std::string key;
    validation::walk_index_order(run, tables::BLOCO_E, "Verificando Bloco E", [&](Table& row) {
        const double line = row.number(linha);
        validation::apply(run, row, code, line, buf);
        validation::apply(run, row, type, line, buf);
        validation::apply(run, row, level_rule, line, buf);
        // The two parent checks exclude each other. A blank parent with level "2" gives the
        // missing text, and parent "1.01" with level "1" gives the undue text.
        const bool no_parent = is_empty(row.text(parent));
        const bool first_level = equals(row.text(level), "1");
        if (no_parent && !first_level)
            ANEXAERRO(run, validation::kParentCode, line, validation::kParentMissingText);
        if (!no_parent && first_level)
            ANEXAERRO(run, validation::kParentCode, line, validation::kParentUndueText);
        validation::apply(run, row, nature, line, buf);
        if (!no_parent) {
            // The parent is sought in the chart's own index; the walk then
            // goes on from the row under test.
            const long current = row.recno();
            // The key is built from the current row before the seek moves the record pointer. key
            // is kept apart from buf, which apply uses.
            if (!validation::seek_padded(row, row, parent, key))
                ANEXAERRO(run, validation::kParentUnknownCode, line, validation::kParentUnknownText);
            // Without this step, skip would go on from the parent's record, so rows would be
            // skipped or walked twice.
            row.go_to(current);
        }
    });
}

// Walks the histories in index order and tests only the history-code rule on each row.
void VERIFICA_F(Run& run) {
    SPED_PROC(run, "VERIFICA_F");
    Table& f = run.ws.area(tables::BLOCO_F.area);
    const BoundRule code = validation::bind(run, f, validation::kHistoryCode);
    const Field linha = f.field("linha");
    std::string buf;
    validation::walk_index_order(run, tables::BLOCO_F, "Verificando Bloco F", [&](Table& row) {
        // The line number is read from each row as the walk reaches it, so every entry names its
        // own row.
        validation::apply(run, row, code, row.number(linha), buf);
    });
}

}  // namespace sped
