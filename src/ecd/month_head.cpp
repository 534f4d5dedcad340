#include "ecd/month_head.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/tables.h"
#include "common/text.h"
#include "ecd/lines_ahead.h"
#include "ecd/month_balance.h"
#include "ecd/trial_balance.h"
#include "records/format.h"
#include "records/line_append.h"
#include "records/record.h"
#include "run/journal_columns.h"

namespace sped {

namespace {

struct BalanFields {
    explicit BalanFields(const table::Table& t)
        : conta(t.field("conta")),
          tipo(t.field("tipo")),
          saldo(t.field("saldo")),
          debito(t.field("debito_b")),
          credito(t.field("credito_b")) {}
    table::Field conta, tipo, saldo, debito, credito;
};

// The month's I155 lines are built this many rows a batch.
constexpr std::size_t kI155RowsABatch = 256;

bool all_zero(const table::Table& t, const BalanFields& f) {
    return t.number(f.saldo) == 0 && t.number(f.debito) == 0 && t.number(f.credito) == 0;
}

}  // namespace

void write_month_head(Run& run, MonthBook book) {
    records::RecordBuilder rec(run);
    const Date dap1 = run.st.DAP1.get("DAP1");
    const Date dap2 = run.st.DAP2.get("DAP2");

    // I150, and the fixed I151 line of book B.
    ANEXAI_150(run, rec.build("I150", {FRETDATA(dap1), FRETDATA(dap2)}));
    if (book == MonthBook::B) ANEXAI_150(run, "|I151|assinatura digital|");

    // The month's trial balance, the book's own zero rows, then the
    // zero-account pruning, then the pack: at once when the kept chart and
    // the running sums give the month, else step by step.
    std::vector<MonthBalanceRow> rows;
    if (!month_balance_at_once(run, book, rows)) {
        if (book == MonthBook::G)
            G_FAZBAL78(run);
        else
            B_FAZBAL78(run);
        table::Table& balan = run.ws.area(tables::BALAN.area);
        const BalanFields f(balan);
        for (balan.go_top(); !balan.eof(); balan.skip())
            if (marked_before_pruning(book, all_zero(balan, f), balan.text(f.tipo), balan.text(f.conta)))
                balan.mark_deleted();
        run.ws.select(tables::BALAN.area);
        ACERTAZERO(run);
        balan.pack();
        rows.clear();
        for (balan.go_top(); !balan.eof(); balan.skip())
            rows.push_back({balan.text(f.conta), balan.text(f.tipo), balan.number(f.saldo), balan.number(f.debito),
                            balan.number(f.credito)});
    }

    // I155 for every analytic account left, in code order: built in
    // batches of rows, on helper threads for a large book, and appended in
    // order. BALAN, whose texts the rows show, stays as it is meanwhile.
    struct Texts {
        AmountText opening, debit, credit, closing;
    };
    LinesAhead ahead(run, journal_columns(run).size());
    std::vector<Texts> texts(ahead.slots());
    const std::size_t batches = (rows.size() + kI155RowsABatch - 1) / kI155RowsABatch;
    ahead.write(tables::SPI_150, batches, [&](std::size_t batch, std::size_t slot, LineBatch& out) {
        Texts& t = texts[slot];
        const std::size_t end = std::min(rows.size(), (batch + 1) * kI155RowsABatch);
        for (std::size_t i = batch * kI155RowsABatch; i < end; ++i) {
            const MonthBalanceRow& row = rows[i];
            if (row.tipo != "A") continue;
            const double final_balance = row.saldo + row.debito - row.credito;
            out.add_record(rec, "I155",
                           {trim(row.conta), "", masc_val(row.saldo, t.opening), FTIPOSALDO(row.saldo),
                            masc_val(row.debito, t.debit), masc_val(row.credito, t.credit),
                            masc_val(final_balance, t.closing), FTIPOSALDO(final_balance)});
        }
    });
}

}  // namespace sped
