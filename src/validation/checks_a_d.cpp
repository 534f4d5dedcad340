// The checks of blocks A to D: company, signatories, accountant, book and
// period.
#include <span>
#include <string>
#include <vector>

#include "common/tables.h"
#include "common/text.h"
#include "run/error_table.h"
#include "validation/check_support.h"
#include "validation/checks.h"

namespace sped {

namespace {

using table::Field;
using table::Table;
using validation::BoundRule;
using validation::FieldRule;

// A block whose rules each look at one field, applied in the order given.
void check_field_rules(Run& run, const TableDef& def, std::string_view status,
                       std::span<const FieldRule> rules) {
    Table& t = run.ws.area(def.area);
    std::vector<BoundRule> bound;
    bound.reserve(rules.size());
    for (const FieldRule& r : rules) bound.push_back(validation::bind(run, t, r));
    const Field linha = t.field("linha");
    std::string buf;
    validation::walk_record_order(run, def, status, [&](Table& row) {
        const double line = row.number(linha);
        for (const BoundRule& r : bound) validation::apply(run, row, r, line, buf);
    });
}

}  // namespace

void VERIFICA_A(Run& run) {
    SPED_PROC(run, "VERIFICA_A");
    ESTEXTO(run, "Verificando Bloco A");
    ESBARRA(run, 0);
    run.ws.select(tables::BLOCO_A.area);
    Table& a = run.ws.current();
    a.go_top();
    // Only the first row is tested; without rows the blank end-of-table row
    // (empty date, line 0) is.
    std::string buf;
    validation::apply(run, a, validation::bind(run, a, validation::kArchivingDate),
                      a.number(a.field("linha")), buf);
}

void VERIFICA_B(Run& run) {
    SPED_PROC(run, "VERIFICA_B");
    check_field_rules(run, tables::BLOCO_B, "Verificando Bloco B", validation::kSignatoryRules);
}

void VERIFICA_C(Run& run) {
    SPED_PROC(run, "VERIFICA_C");
    check_field_rules(run, tables::BLOCO_C, "Verificando Bloco C", validation::kAccountantRules);
}

void VERIFICA_D(Run& run) {
    SPED_PROC(run, "VERIFICA_D");
    RunState& st = run.st;
    st.DAP1.declare();
    st.DAP2.declare();
    st.MAXREG_G.declare();
    st.HPIMPLANTA.declare();
    st.HPENCERRA.declare();

    Table& d = run.ws.area(tables::BLOCO_D.area);
    const BoundRule book_type = validation::bind(run, d, validation::kBookType);
    const BoundRule assessment = validation::bind(run, d, validation::kAssessmentType);
    const Field start = d.field("campo02");
    const Field end = d.field("campo03");
    const Field linha = d.field("linha");
    // The latest period end that the period rule admits.
    const Date last_period_end = Date::from_ymd(2020, 6, 30);
    std::string buf;
    validation::walk_record_order(run, tables::BLOCO_D, "Verificando Bloco D", [&](Table& row) {
        const double line = row.number(linha);
        validation::apply(run, row, book_type, line, buf);
        // Every book record sets the period, so the last one's stays.
        st.DAP1.set(row.date(start));
        st.DAP2.set(row.date(end));
        const Date dap1 = st.DAP1.get("DAP1");
        const Date dap2 = st.DAP2.get("DAP2");
        // The empty date is earlier than every date, so an empty end after a
        // real start fails the first test, and never the second.
        if (dap1.empty() || dap1 > dap2)
            ANEXAERRO(run, validation::kPeriodCode, line, validation::kPeriodStartText);
        if (dap2 > last_period_end)
            ANEXAERRO(run, validation::kPeriodCode, line, validation::kPeriodEndText);
        validation::apply(run, row, assessment, line, buf);
    });
}

}  // namespace sped
