/*
 * Writes I350 and one I355 line per result account: BALAN is cleared, the journal is posted again
 * without closing entries, and each row left with a non-zero balance is written.
 */
#include "ecd/results_before_closing.h"

#include <string>

#include "common/tables.h"
#include "common/text.h"
#include "ecd/journal_posting.h"
#include "records/format.h"
#include "records/line_append.h"
#include "records/record.h"

namespace sped {

void FREGI355(Run& run) {
    SPED_PROC(run, "FREGI355");
    // 1. Clear.
    run.ws.select(tables::BALAN.area);
    table::Table& b = run.ws.current();
    const BalanFields f(b);
    // Clearing first makes post_journal add onto zeros, not onto what the month loop left.
    for (b.go_top(); !b.eof(); b.skip()) {
        b.set(f.saldo, 0.0);
        b.set(f.debito_b, 0.0);
        b.set(f.credito_b, 0.0);
    }

    // 2. Re-post the journal without closing entries; no roll-up.
    post_journal(run, b, f, ClosingEntries::LeftOut);

    // 3.
    records::RecordBuilder record(run);
    ANEXA78(run, record.build("I350", {FRETDATA(run.st.DAP2.get("DAP2"))}));

    // 4. The result accounts with a balance, in code order.
    b.set_order(1);
    AmountText amount;
    for (b.go_top(); !b.eof(); b.skip()) {
        const Amounts a = amounts(b, f);
        double balance = a.saldo + a.debito_b - a.credito_b;
        const std::string_view conta = b.text(f.conta);
        if (balance == 0) continue;
        // Accounts whose code starts with 1 or 2, synthetic rows (tipo "S") and prnatu "09" are
        // left out.
        if (!conta.empty() && (conta.front() == '1' || conta.front() == '2')) continue;
        if (b.text(f.tipo) == "S") continue;
        if (b.text(f.prnatu) == "09") continue;
        std::string_view indicator = "D";
        // The sign becomes the indicator and the amount is written positive: a balance of -250.00
        // gives 250.00 with "C".
        if (balance < 0) {
            indicator = "C";
            balance = -balance;
        }
        ANEXA78(run, record.build("I355", {trim(conta), "", masc_val(balance, amount), indicator}));
    }
}

}  // namespace sped
