/*
 * Writes block J of the ECD export: the J001 and J005 opening records for the period, J100
 * balance-sheet lines from BALAN, and J930 lines for signatories and accountants. BALAN must
 * already hold the opening, debit and credit amounts.
 */
#include "ecd/block_j.h"

#include <string>

#include "common/tables.h"
#include "common/text.h"
#include "ecd/journal_posting.h"
#include "records/format.h"
#include "records/line_append.h"
#include "records/record.h"

namespace sped {

void block_j_head(Run& run) {
    const std::string_view sep = records::separator(run);
    ANEXA78(run, records::record_line(sep, "J001", {"0"}));
    ANEXA78(run, records::record_line(sep, "J005",
                                      {FRETDATA(run.st.DAP1.get("DAP1")),
                                       FRETDATA(run.st.DAP2.get("DAP2")), "1", ""}));
}

void balance_sheet_records(Run& run, const EcdWriterState& state, BalanceSheetRows rows) {
    table::Table& balan = run.ws.area(tables::BALAN.area);
    const BalanFields f(balan);
    records::RecordBuilder line(run);

    for (balan.go_top(); !balan.eof(); balan.skip()) {
        const std::string_view code = trim(balan.text(f.conta));
        // Codes longer than VTCONTA are skipped.
        if (static_cast<long>(code.size()) > state.VTCONTA) continue;
        // equals is prefix equality, so only codes beginning with 1 or 2 are kept. Those beginning
        // with 1 are marked "A" below, the rest "P".
        if (!equals(balan.text(f.conta), "1") && !equals(balan.text(f.conta), "2")) continue;
        const double opening = balan.number(f.saldo);
        // Example: an opening of 100, debits of 30 and credits of 50 give a final balance of 80.
        const double final_balance = opening + balan.number(f.debito_b) - balan.number(f.credito_b);
        // In FinalOrOpeningBalance mode, a row whose final balance is zero still appears if it
        // opened non-zero.
        const bool keep = rows == BalanceSheetRows::FinalOrOpeningBalance
                              ? final_balance != 0 || opening != 0
                              : final_balance != 0;
        if (!keep) continue;

        const std::string level = balan.padded(f.nivel);
        const std::string aggregation = JUNTARED(state.VMASCRED, code);
        // This is how many leading bytes of the aggregation code form the superior code. Level 1
        // gives 0, so the superior code is empty; level 2 gives its first byte; any other level
        // gives three.
        const std::size_t superior_length = equals(level, "1") ? 0 : equals(level, "2") ? 1 : 3;
        ANEXA78(run, line.build("J100", {aggregation, equals(level, "3") ? "D" : "T", level,
                                         substr(aggregation, 1, static_cast<long>(superior_length)),
                                         equals(balan.text(f.conta), "1") ? "A" : "P",
                                         trim(balan.text(f.desc)), MASC_VAL(opening), FTIPOSALDO(opening),
                                         MASC_VAL(final_balance), FTIPOSALDO(final_balance), ""}));
    }
}

void signatory_records(Run& run, EcdWriterState& state) {
    const CodePage& cp = run.st.code_page();
    records::RecordBuilder line(run);

    table::Table& signatories = run.ws.area(tables::BLOCO_B.area);
    {
        const table::Field name = signatories.field("campo02");
        const table::Field id = signatories.field("campo03");
        const table::Field qualification = signatories.field("campo04");
        signatories.set_order(0);
        for (signatories.go_top(); !signatories.eof(); signatories.skip()) {
            const std::string code = signatories.padded(qualification);
            // Only the first signatory whose qualification begins with 203 is marked responsible.
            // The flag lives in state, so later calls mark none.
            const bool responsible = !state.responsible_named && equals(code, "203");
            if (responsible) state.responsible_named = true;
            // Signatory lines leave the council, contact and sequence columns empty.
            ANEXA78(run, line.build("J930", {upper(trim(signatories.text(name)), cp),
                                             trim(signatories.text(id)), trim(FQUATEXTO(code)), code, "",
                                             "", "", "", "", "", responsible ? "S" : "N"}));
        }
    }

    table::Table& accountants = run.ws.area(tables::BLOCO_C.area);
    const auto field = [&](const char* name) { return accountants.field(name); };
    const table::Field name = field("campo02"), id = field("campo03"), qualification = field("campo04"),
                       council = field("campo05"), mail = field("campo06"), phone = field("campo07"),
                       council_state = field("campo08"), sequence = field("campo09"),
                       since = field("campo10");
    accountants.set_order(0);
    for (accountants.go_top(); !accountants.eof(); accountants.skip()) {
        const std::string code = accountants.padded(qualification);
        const auto trimmed = [&](table::Field f) { return trim(accountants.text(f)); };
        // Accountant lines fill those columns from BLOCO_C and are never marked responsible.
        ANEXA78(run, line.build("J930", {upper(trimmed(name), cp), trimmed(id), trim(FQUATEXTO(code)), code,
                                         trimmed(council), trimmed(mail), trimmed(phone),
                                         trimmed(council_state), trimmed(sequence), trimmed(since), "N"}));
    }
}

}  // namespace sped
