// The check of the journal entry lines (block G): one pass in export order
// with the account and history lookups and the day balance of every date
// run. It also fixes MAXREG_G, the number of journal lines.
#include <algorithm>
#include <string>
#include <vector>

#include "common/date.h"
#include "common/number.h"
#include "common/tables.h"
#include "common/text.h"
#include "run/error_table.h"
#include "run/journal_columns.h"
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
    const Field debit = g.field("campo04");  // campo05, the credit, has the same width
    const Field history = g.field("campo06");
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

    // The account and history codes as ids of the journal columns (row r is
    // record r + 1): each distinct code is sought once, the first time a
    // line needs it, and its answer is kept by id.
    const JournalColumns& columns = journal_columns(run);
    enum : unsigned char { kUnresolved, kKnown, kUnknown, kSynthetic };
    std::vector<unsigned char> account_state(columns.accounts.size(), kUnresolved);
    std::vector<unsigned char> history_state(columns.histories.size(), kUnresolved);
    std::vector<unsigned char> account_blank(columns.accounts.size());
    for (std::uint32_t id = 0; id < columns.accounts.size(); ++id)
        account_blank[id] = is_empty(columns.accounts.text(id)) ? 1 : 0;
    const std::size_t account_width = static_cast<std::size_t>(g.field_def(debit).width);
    const std::size_t history_width = static_cast<std::size_t>(g.field_def(history).width);
    // The whole padded code sought in an index, as a seek of the line's field would.
    auto seek_code = [&](Table& in, std::string_view code, std::size_t width) {
        key.assign(code);
        key.append(width - std::min(width, code.size()), ' ');
        return in.seek(key);
    };
    auto account = [&](std::uint32_t id) {
        unsigned char& state = account_state[id];
        if (state == kUnresolved) {
            if (!seek_code(chart, columns.accounts.text(id), account_width)) state = kUnknown;
            else state = equals(chart.text(chart_type), "S") ? kSynthetic : kKnown;
        }
        return state;
    };
    // The last code each index was sought for: both are left where the last
    // seek of a line would leave them.
    long last_account = -1;
    long last_history = -1;

    // An account of the line: unknown to the chart, or a synthetic account.
    auto check_account = [&](std::uint32_t id, double line, std::string_view unknown_text) {
        last_account = id;
        const unsigned char state = account(id);
        if (state == kUnknown) ANEXAERRO(run, validation::kUnknownAccountCode, line, unknown_text);
        else if (state == kSynthetic)
            ANEXAERRO(run, validation::kSyntheticCode, line, validation::kSyntheticText);
    };

    validation::WalkBar bar(run, n);
    long k = 0;
    while (!g.eof()) {
        bar.before_row(++k);
        const std::size_t r = static_cast<std::size_t>(g.recno() - 1);
        const double line = g.number(linha);
        validation::apply(run, g, entry_number, line, buf);
        // The date and the amount as the journal columns hold them for the row.
        validation::report(run, entry_date, line, validation::broken(entry_date, Date::from_serial(columns.date[r])));

        const bool has_debit = !account_blank[columns.debit[r]];
        const bool has_credit = !account_blank[columns.credit[r]];
        if (has_debit) check_account(columns.debit[r], line, validation::kUnknownDebitText);
        if (has_credit) check_account(columns.credit[r], line, validation::kUnknownCreditText);
        const std::uint32_t h = columns.history[r];
        if (!is_empty(columns.histories.text(h))) {
            last_history = h;
            if (history_state[h] == kUnresolved)
                history_state[h] =
                    seek_code(histories, columns.histories.text(h), history_width) ? kKnown : kUnknown;
            if (history_state[h] == kUnknown)
                ANEXAERRO(run, validation::kUnknownHistoryCode, line, validation::kUnknownHistoryText);
        }

        const double value = columns.amount(r);
        validation::report(run, amount_zero, line, validation::broken(amount_zero, value));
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
        const Date next = r + 1 < columns.size() ? Date::from_serial(columns.date[r + 1]) : Date();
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
    if (last_account >= 0)
        seek_code(chart, columns.accounts.text(static_cast<std::uint32_t>(last_account)), account_width);
    if (last_history >= 0)
        seek_code(histories, columns.histories.text(static_cast<std::uint32_t>(last_history)),
                  history_width);
}

}  // namespace sped
