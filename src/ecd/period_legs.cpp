/*
 * Sums the journal's legs by account once for the period DAP1 to DAP2 as it stood at construction,
 * then hands those sums out per table row. ready() keys the sums on the journal table, its change
 * count and the opening and closing history codes, and sums again only when one of these changed.
 * trial_balance_sums and statement_sums both call ready() first and return false when the stretch
 * has moved or the journal is not in whole cents. The summing runs through sum_ahead, or serially
 * over every journal line when sum_ahead declines.
 */
#include "ecd/period_legs.h"

#include "common/tables.h"
#include "common/text.h"
#include "run/journal_columns.h"

namespace sped {

namespace {
// The sums of a line's legs by account, as post_journal sorts them; those
// of a closing entry lie kClosingEntry further on.
constexpr std::size_t kOpening = 0, kDebit = 1, kCredit = 2, kClosingEntry = 3;
}  // namespace

PeriodLegs::PeriodLegs(Run& run) : dap1_(run.st.DAP1.get("DAP1")), dap2_(run.st.DAP2.get("DAP2")) {}

bool PeriodLegs::ready(Run& run) {
    // The period is fixed at construction, so any other DAP1 or DAP2, such as a month part of the
    // month loop, is refused without touching the kept sums.
    if (run.st.DAP1.get("DAP1") != dap1_ || run.st.DAP2.get("DAP2") != dap2_) return false;
    const table::Table& g = run.ws.area(tables::BLOCO_G.area);
    Key key{&g, g.changes(), run.st.HPIMPLANTA.get("HPIMPLANTA"), run.st.HPENCERRA.get("HPENCERRA")};
    if (key_ && *key_ == key) return true;
    // The key is dropped before summing again, so a return below for a journal not in cents leaves
    // no key that would match the old sums next time.
    key_.reset();
    const JournalColumns& j = journal_columns(run);
    if (!j.in_cents()) return false;
    std::vector<char> opening_code(j.histories.size()), closing_code(j.histories.size());
    for (std::uint32_t id = 0; id < j.histories.size(); ++id) {
        const std::string_view code = trim(j.histories.text(id));
        opening_code[id] = part_of(code, key.opening);
        closing_code[id] = part_of(code, key.closing);
    }
    const std::int32_t dap1 = dap1_.serial(), dap2 = dap2_.serial();
    // As post_journal: a line after DAP2 gives nothing; one dated before
    // DAP1, or an opening entry, is an opening posting, plus for the debit
    // account and minus for the credit account.
    auto post = [&](std::size_t r, auto add) {
        const std::int32_t date = j.date[r];
        if (date > dap2) return;
        const std::uint32_t history = j.history[r];
        // A closing entry's legs go three sums further on: its credit leg dated in the period
        // lands in sum 3 + 2 = 5.
        const std::size_t base = closing_code[history] ? kClosingEntry : 0;
        const std::int64_t a = j.amount_cents[r];
        if (date < dap1 || opening_code[history]) {
            add(base + kOpening, j.debit[r], a);
            add(base + kOpening, j.credit[r], -a);
        } else {
            add(base + kDebit, j.debit[r], a);
            add(base + kCredit, j.credit[r], a);
        }
    };
    // The serial walk sizes the six sums by account id first and feeds the same post lambda, so
    // both paths sort every leg alike.
    if (!sum_ahead(run, j.size(), 2 * kClosingEntry, j.accounts.size(), post, by_account_)) {
        by_account_.size(2 * kClosingEntry, j.accounts.size());
        for (std::size_t r = 0; r < j.size(); ++r)
            post(r, [&](std::size_t sum, std::uint32_t id, std::int64_t cents) { by_account_.add(sum, id, cents); });
    }
    // The key is stored only after the sums are complete.
    key_ = std::move(key);
    return true;
}

bool PeriodLegs::trial_balance_sums(Run& run, const std::vector<std::uint32_t>& row_of, std::size_t rows,
                                    ClosingEntries closing, StretchSums& out) {
    if (!ready(run)) return false;
    out.size(3, rows);
    // With closing entries posted, each row also takes sums 3 to 5: k = 2 in kind 1 reads sum 1 *
    // 3 + 2 = 5.
    const std::size_t kinds = closing == ClosingEntries::Posted ? 2 : 1;
    for (std::uint32_t id = 0; id < row_of.size(); ++id) {
        const std::uint32_t row = row_of[id];
        if (row == 0) continue;
        for (std::size_t k = 0; k < 3; ++k)
            for (std::size_t kind = 0; kind < kinds; ++kind) {
                const std::size_t sum = kind * kClosingEntry + k;
                // Net and magnitude are both carried so the caller can check partial sums against
                // its fields; several account ids with the same row add into that row.
                if (by_account_.touched(sum, id)) out.add_legs(k, row, by_account_.net(sum, id), by_account_.magnitude(sum, id));
            }
    }
    return true;
}

bool PeriodLegs::statement_sums(Run& run, const std::vector<std::uint32_t>& row_of, std::size_t rows,
                                StretchSums& out) {
    if (!ready(run)) return false;
    out.size(1, rows);
    for (std::uint32_t id = 0; id < row_of.size(); ++id) {
        const std::uint32_t row = row_of[id];
        if (row == 0) continue;
        // Credits are negated so the one sum is debit minus credit; opening sums are already
        // signed, and sums 3 to 5 of the closing entries are never read here.
        for (const std::size_t sum : {kOpening, kDebit, kCredit})
            if (by_account_.touched(sum, id))
                out.add_legs(0, row, sum == kCredit ? -by_account_.net(sum, id) : by_account_.net(sum, id),
                             by_account_.magnitude(sum, id));
    }
    return true;
}

}  // namespace sped
