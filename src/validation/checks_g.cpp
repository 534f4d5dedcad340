// The check of the journal entry lines (block G): one pass in export order
// with the account and history lookups and the day balance of every date
// run. It also fixes MAXREG_G, the number of journal lines.
#include <string>

#include "common/date.h"
#include "common/number.h"
#include "common/tables.h"
#include "common/text.h"
#include "run/error_table.h"
#include "validation/check_support.h"
#include "validation/checks.h"

namespace sped {

namespace {

using table::Field;
using table::Table;

// A sum of the day-balance text: width 12 with 2 decimals, without its
// leading blanks (asterisks when it does not fit).
void append_sum(std::string& out, double sum, std::string& scratch) {
    scratch.clear();
    append_num_text(scratch, sum, 12, 2);
    out.append(trim_left(scratch));
}

}  // namespace

void VERIFICA_G(Run& run) {
    SPED_PROC(run, "VERIFICA_G");
    ESTEXTO(run, "Verificando Bloco G");
    Table& chart = run.ws.area(tables::BLOCO_E.area);
    Table& histories = run.ws.area(tables::BLOCO_F.area);
    chart.set_order(1);
    histories.set_order(1);
    run.ws.select(tables::BLOCO_G.area);
    Table& g = run.ws.current();
    g.set_order(0);
    run.st.MAXREG_G.set(g.count() > 0 ? static_cast<double>(g.count()) : 1.0);
    const double n = run.st.MAXREG_G.get("MAXREG_G");

    const validation::BoundRule entry_number = validation::bind(run, g, validation::kEntryNumber);
    const validation::BoundRule entry_date = validation::bind(run, g, validation::kEntryDate);
    const validation::BoundRule amount_zero = validation::bind(run, g, validation::kAmountZero);
    const Field debit = g.field("campo04");
    const Field credit = g.field("campo05");
    const Field history = g.field("campo06");
    const Field amount = g.field("campo07");
    const Field linha = g.field("linha");
    const Field data = g.field("data");
    const Field chart_type = chart.field("campo04");

    g.go_top();
    double SOMAD = 0;
    double SOMAC = 0;
    Date DIADIF = g.date(data);
    ESBARRA(run, 0);
    double VULTLINHA = 0;

    std::string buf;
    std::string key;
    std::string text;
    std::string scratch;

    // An account of the line: unknown to the chart, or a synthetic account.
    auto check_account = [&](Field side, double line, std::string_view unknown_text) {
        if (!validation::seek_padded(chart, g, side, key))
            ANEXAERRO(run, validation::kUnknownAccountCode, line, unknown_text);
        else if (equals(chart.text(chart_type), "S"))
            ANEXAERRO(run, validation::kSyntheticCode, line, validation::kSyntheticText);
    };

    validation::WalkBar bar(run, n);
    long k = 0;
    while (!g.eof()) {
        bar.before_row(++k);
        const double line = g.number(linha);
        validation::apply(run, g, entry_number, line, buf);
        validation::apply(run, g, entry_date, line, buf);

        const bool has_debit = !is_empty(g.text(debit));
        const bool has_credit = !is_empty(g.text(credit));
        if (has_debit) check_account(debit, line, validation::kUnknownDebitText);
        if (has_credit) check_account(credit, line, validation::kUnknownCreditText);
        if (!is_empty(g.text(history)) && !validation::seek_padded(histories, g, history, key))
            ANEXAERRO(run, validation::kUnknownHistoryCode, line, validation::kUnknownHistoryText);

        const double value = g.number(amount);
        validation::apply(run, g, amount_zero, line, buf);
        if (value < 0) ANEXAERRO(run, validation::kNegativeCode, line, validation::kNegativeText);

        // Only one-sided lines take part in the day balance, whatever the
        // other rules found.
        if (has_debit && !has_credit) {
            SOMAD += value;
            VULTLINHA = line;
        } else if (!has_debit && has_credit) {
            SOMAC += value;
            VULTLINHA = line;
        }

        g.skip();
        // At the end of table the date read is the empty date, so a last run
        // of empty dates is never compared.
        const Date next = g.date(data);
        if (next == DIADIF) continue;
        if (round_dec(SOMAD, 2) != round_dec(SOMAC, 2)) {
            text.assign(validation::kDayBalanceText);
            append_date_text(text, DIADIF);
            text.append(validation::kDayBalanceDebit);
            append_sum(text, SOMAD, scratch);
            text.append(validation::kDayBalanceCredit);
            append_sum(text, SOMAC, scratch);
            ANEXAERRO(run, validation::kDayBalanceCode, VULTLINHA, text);
        }
        DIADIF = next;
        SOMAD = 0;
        SOMAC = 0;
    }
}

}  // namespace sped
