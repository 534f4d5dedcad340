// The check of the journal entry lines (block G): one pass in export order
// with the account and history lookups and the day balance of every date
// run. It also fixes MAXREG_G, the number of journal lines.
//
// A long journal is checked in stretches of whole date runs on helper
// threads, every distinct code looked up first; the entries then go into
// the error table in the order of the pass, the bar drawn as the pass
// draws it, so the run log and the window are those of the one pass.
#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "common/date.h"
#include "common/number.h"
#include "common/ordered_work.h"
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

enum : unsigned char { kUnresolved, kKnown, kUnknown, kSynthetic };

// A broken rule of the pass, as the error table takes it: its code and
// line, and its text (for the day balance, from the date and the sums).
struct Finding {
    enum Kind : unsigned char { kRule, kDayBalance } kind = kRule;
    std::string_view code, text;  // a rule's: constants of the rules
    double line = 0;
    Date day;
    double debit = 0, credit = 0;
    std::size_t row = 0;  // the journal row (from 0) after whose check it comes
};

// The rules of one journal row and the day balance of the date runs, in
// the order of the pass. `account(id)` and `history(id)` give a code's
// state (kKnown, kUnknown, kSynthetic), `line_of(row)` the row's line
// number and `no_entry(row)` whether it breaks the entry-number rule;
// `found(finding)` takes each broken rule. The sums and the last one-sided
// line carry from row to row.
//
// A day whose sums differ has a one-sided line of its own, so the line a
// day balance names is always one of its own run: a walk may start at the
// first row of any date run.
struct JournalPass {
    // A walk from the first row of a date run dated `day`.
    JournalPass(const JournalColumns& c, const validation::BoundRule& number, const validation::BoundRule& date,
                const validation::BoundRule& zero, const std::vector<unsigned char>& accounts,
                const std::vector<unsigned char>& histories, Date day)
        : columns(c), entry_number(number), entry_date(date), amount_zero(zero), account_blank(accounts),
          history_blank(histories), DIADIF(day) {}

    const JournalColumns& columns;
    const validation::BoundRule& entry_number;
    const validation::BoundRule& entry_date;
    const validation::BoundRule& amount_zero;
    const std::vector<unsigned char>& account_blank;
    const std::vector<unsigned char>& history_blank;

    double SOMAD = 0;
    double SOMAC = 0;
    double VULTLINHA = 0;
    Date DIADIF;

    template <class Account, class History, class LineOf, class NoEntry, class Found>
    void check(std::size_t r, Account&& account, History&& history, LineOf&& line_of, NoEntry&& no_entry,
               Found&& found) {
        auto rule = [&](std::string_view code, double line, std::string_view text) {
            Finding f;
            f.code = code;
            f.text = text;
            f.line = line;
            f.row = r;
            found(f);
        };
        const double line = line_of(r);
        if (no_entry(r)) rule(entry_number.rule->code, line, entry_number.rule->text);
        // The date and the amount as the journal columns hold them for the row.
        if (validation::broken(entry_date, Date::from_serial(columns.date[r])))
            rule(entry_date.rule->code, line, entry_date.rule->text);

        // An account of the line: unknown to the chart, or a synthetic account.
        auto check_account = [&](std::uint32_t id, std::string_view unknown_text) {
            const unsigned char state = account(id);
            if (state == kUnknown) rule(validation::kUnknownAccountCode, line, unknown_text);
            else if (state == kSynthetic) rule(validation::kSyntheticCode, line, validation::kSyntheticText);
        };
        const bool has_debit = !account_blank[columns.debit[r]];
        const bool has_credit = !account_blank[columns.credit[r]];
        if (has_debit) check_account(columns.debit[r], validation::kUnknownDebitText);
        if (has_credit) check_account(columns.credit[r], validation::kUnknownCreditText);
        const std::uint32_t h = columns.history[r];
        if (!history_blank[h] && history(h) == kUnknown)
            rule(validation::kUnknownHistoryCode, line, validation::kUnknownHistoryText);

        const double value = columns.amount(r);
        if (validation::broken(amount_zero, value)) rule(amount_zero.rule->code, line, amount_zero.rule->text);
        if (value < 0) rule(validation::kNegativeCode, line, validation::kNegativeText);

        // Only one-sided lines take part in the day balance, whatever the
        // other rules found.
        if (has_debit && !has_credit) {
            SOMAD += value;
            VULTLINHA = line;
        } else if (!has_debit && has_credit) {
            SOMAC += value;
            VULTLINHA = line;
        }

        // At the end of table the date read is the empty date, so a last run
        // of empty dates is never compared.
        const Date next = r + 1 < columns.size() ? Date::from_serial(columns.date[r + 1]) : Date();
        if (next == DIADIF) return;
        if (round_dec(SOMAD, 2) != round_dec(SOMAC, 2)) {
            Finding f;
            f.kind = Finding::kDayBalance;
            f.code = validation::kDayBalanceCode;
            f.line = VULTLINHA;
            f.day = DIADIF;
            f.debit = SOMAD;
            f.credit = SOMAC;
            f.row = r;
            found(f);
        }
        DIADIF = next;
        SOMAD = 0;
        SOMAC = 0;
    }
};

// Appends a finding's entry.
void enter(Run& run, const Finding& f, std::string& text, std::string& scratch) {
    if (f.kind == Finding::kRule) {
        ANEXAERRO(run, f.code, f.line, f.text);
        return;
    }
    text.assign(validation::kDayBalanceText);
    append_date_text(text, f.day);
    text.append(validation::kDayBalanceDebit);
    append_sum(text, f.debit, scratch);
    text.append(validation::kDayBalanceCredit);
    append_sum(text, f.credit, scratch);
    ANEXAERRO(run, f.code, f.line, text);
}

// The starts of up to `parts` stretches of rows 0 to n-1, each after the
// end of a date run, so that no run is cut; the last entry is n.
std::vector<std::size_t> stretch_starts(const JournalColumns& columns, std::size_t parts) {
    const std::size_t n = columns.size();
    std::vector<std::size_t> starts{0};
    for (std::size_t k = 1; k < parts; ++k) {
        std::size_t s = std::max(n * k / parts, starts.back() + 1);
        while (s < n && columns.date[s] == columns.date[s - 1]) ++s;
        if (s < n) starts.push_back(s);
    }
    starts.push_back(n);
    return starts;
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
    const Date first_day = g.date(data);
    ESBARRA(run, 0);

    std::string buf;
    std::string key;
    std::string text;
    std::string scratch;

    // The account and history codes as ids of the journal columns (row r is
    // record r + 1): each distinct code is sought once, the first time a
    // line needs it, and its answer is kept by id.
    const JournalColumns& columns = journal_columns(run);
    std::vector<unsigned char> account_state(columns.accounts.size(), kUnresolved);
    std::vector<unsigned char> history_state(columns.histories.size(), kUnresolved);
    std::vector<unsigned char> account_blank(columns.accounts.size());
    std::vector<unsigned char> history_blank(columns.histories.size());
    for (std::uint32_t id = 0; id < columns.accounts.size(); ++id)
        account_blank[id] = is_empty(columns.accounts.text(id)) ? 1 : 0;
    for (std::uint32_t id = 0; id < columns.histories.size(); ++id)
        history_blank[id] = is_empty(columns.histories.text(id)) ? 1 : 0;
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
    auto history_of = [&](std::uint32_t id) {
        unsigned char& state = history_state[id];
        if (state == kUnresolved)
            state = seek_code(histories, columns.histories.text(id), history_width) ? kKnown : kUnknown;
        return state;
    };
    // The last code each index was sought for: both are left where the last
    // seek of a line would leave them.
    long last_account = -1;
    long last_history = -1;
    for (std::size_t r = columns.size(); r-- > 0 && (last_account < 0 || last_history < 0);) {
        if (last_account < 0) {
            if (!account_blank[columns.credit[r]]) last_account = columns.credit[r];
            else if (!account_blank[columns.debit[r]]) last_account = columns.debit[r];
        }
        if (last_history < 0 && !history_blank[columns.history[r]]) last_history = columns.history[r];
    }

    JournalPass pass(columns, entry_number, entry_date, amount_zero, account_blank, history_blank, first_day);
    auto line_of = [&](std::size_t r) { return g.number_at(static_cast<long>(r) + 1, linha); };
    validation::WalkBar bar(run, n);
    const std::size_t rows = columns.size();
    const unsigned threads = OrderedWork::threads_for(kMostHelpers);
    const std::vector<std::size_t> starts =
        threads > 0 && rows >= run.st.settings.ahead_from_lines && entry_number.type == FieldType::Number
            ? stretch_starts(columns, threads)
            : std::vector<std::size_t>{};

    if (starts.size() > 2) {
        // Every code the lines name looked up first, in the order of the ids;
        // the stretches then only read the answers.
        for (std::uint32_t id = 0; id < columns.accounts.size(); ++id)
            if (!account_blank[id]) account(id);
        for (std::uint32_t id = 0; id < columns.histories.size(); ++id)
            if (!history_blank[id]) history_of(id);
        struct Stretch {
            std::vector<Finding> found;
            std::exception_ptr failure;
        };
        const std::size_t parts = starts.size() - 1;
        std::vector<Stretch> stretches(parts);
        OrderedWork work(run.helpers, parts, parts, threads, [&](std::size_t i, std::size_t slot) {
            Stretch& s = stretches[slot];
            JournalPass p(columns, entry_number, entry_date, amount_zero, account_blank, history_blank,
                          Date::from_serial(columns.date[starts[i]]));
            // The entry number read from the row, a number field.
            auto no_entry = [&](std::size_t r) {
                return validation::broken(entry_number, g.number_at(static_cast<long>(r) + 1, entry_number.field));
            };
            try {
                for (std::size_t r = starts[i]; r < starts[i + 1]; ++r)
                    p.check(
                        r, [&](std::uint32_t id) { return account_state[id]; },
                        [&](std::uint32_t id) { return history_state[id]; }, line_of, no_entry,
                        [&](const Finding& f) { s.found.push_back(f); });
            } catch (...) {
                s.failure = std::current_exception();
            }
        });
        // The entries in the order of the pass, each after the bar of its row.
        long k = 0;
        auto bar_to = [&](std::size_t row) {
            while (static_cast<std::size_t>(k) <= row) bar.before_row(++k);
        };
        for (std::size_t i = 0; i < parts; ++i) {
            const Stretch& s = stretches[work.take(i)];
            if (s.failure) std::rethrow_exception(s.failure);
            for (const Finding& f : s.found) {
                bar_to(f.row);
                enter(run, f, text, scratch);
            }
        }
        bar_to(rows - 1);
        g.go_to(g.count() + 1);
    } else {
        long k = 0;
        while (!g.eof()) {
            bar.before_row(++k);
            const std::size_t r = static_cast<std::size_t>(g.recno() - 1);
            pass.check(
                r, account, history_of, line_of, [&](std::size_t) { return validation::broken(g, entry_number, buf); },
                [&](const Finding& f) { enter(run, f, text, scratch); });
            g.skip();
        }
    }
    if (last_account >= 0)
        seek_code(chart, columns.accounts.text(static_cast<std::uint32_t>(last_account)), account_width);
    if (last_history >= 0)
        seek_code(histories, columns.histories.text(static_cast<std::uint32_t>(last_history)),
                  history_width);
}

}  // namespace sped
