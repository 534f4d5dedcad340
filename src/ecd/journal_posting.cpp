#include "ecd/journal_posting.h"

#include <cstdint>
#include <string>
#include <vector>

#include "common/tables.h"
#include "common/text.h"
#include "ecd/bar_steps.h"
#include "run/journal_columns.h"
#include "ecd/account_sums.h"
#include "ecd/month_postings.h"
#include "ecd/period_legs.h"
#include "ecd/posting_ahead.h"

namespace sped {

namespace {
// The three sums a leg goes to.
enum Sum : int { kSaldo, kDebito, kCredito };
}  // namespace

BalanFields::BalanFields(const table::Table& b)
    : conta(b.field("conta")), desc(b.field("desc")), contapai(b.field("contapai")),
      nivel(b.field("nivel")), tipo(b.field("tipo")), saldo(b.field("saldo")),
      debito_b(b.field("debito_b")), credito_b(b.field("credito_b")), prconta(b.field("prconta")),
      prdescri(b.field("prdescri")), prpai(b.field("prpai")), prnatu(b.field("prnatu")),
      prinicio(b.field("prinicio")), prfinal(b.field("prfinal")), fdemos(b.field("fdemos")) {}

Amounts amounts(const table::Table& balan, const BalanFields& f) {
    return {balan.number(f.saldo), balan.number(f.debito_b), balan.number(f.credito_b)};
}

void post_journal(Run& run, table::Table& balan, const BalanFields& f, ClosingEntries closing) {
    // In the month loop the running sums give the same table in one walk.
    if (closing == ClosingEntries::Posted && run.month_postings && run.month_postings->post(run, balan, f)) return;
    const JournalColumns& j = journal_columns(run);
    table::Table& g = run.ws.area(tables::BLOCO_G.area);
    // The debit and credit accounts are fields of the same width.
    const std::size_t width = g.field_def(g.field("campo04")).width;
    const std::int32_t dap1 = run.st.DAP1.get("DAP1").serial();
    const std::int32_t dap2 = run.st.DAP2.get("DAP2").serial();
    const std::string& opening_codes = run.st.HPIMPLANTA.get("HPIMPLANTA");
    const std::string* closing_codes =
        closing == ClosingEntries::LeftOut ? &run.st.HPENCERRA.get("HPENCERRA") : nullptr;

    // Every account and history code resolved once.
    const std::vector<std::uint32_t> row_of = account_rows(j.accounts, balan, width);
    std::vector<char> opening_code(j.histories.size()), left_out(j.histories.size());
    for (std::uint32_t id = 0; id < j.histories.size(); ++id) {
        const std::string_view code = trim(j.histories.text(id));
        opening_code[id] = part_of(code, opening_codes);
        left_out[id] = closing_codes && part_of(code, *closing_codes);
    }

    // The sums start from what the rows hold.
    CentsSums saldo(balan, f.saldo), debito(balan, f.debito_b), credito(balan, f.credito_b);
    // Written into the rows at the end, and also when a sum proves too wide
    // for its field, so the table then holds every sum added before.
    auto write_back = [&] {
        for (const CentsSums* s : {&saldo, &debito, &credito}) s->write_back(balan);
    };
    std::string scratch;

    g.set_order(0);
    ESBARRA(run, 0);
    const long rows = static_cast<long>(j.size());
    try {
        const std::vector<BarStep> bar = walk_bar_steps(rows, run.st.MAXREG_G.get("MAXREG_G"));
        // Amounts in cents when the journal holds them so; else each one
        // converted as it is added. The same sums either way.
        CentsSums* const sums[3] = {&saldo, &debito, &credito};
        auto post = [&](long r, auto value, auto add) {
            const std::uint32_t history = j.history[r];
            if (left_out[history]) return;
            const std::int32_t date = j.date[r];
            if (date > dap2) return;
            const bool opening = date < dap1 || opening_code[history];
            if (const std::uint32_t row = row_of[j.debit[r]]) add(opening ? kSaldo : kDebito, row, value);
            if (const std::uint32_t row = row_of[j.credit[r]]) {
                if (opening) add(kSaldo, row, -value);
                else add(kCredito, row, value);
            }
        };
        auto post_cents = [&](long r, auto add) { post(r, j.amount_cents[r], add); };
        // The writer's walks over the period take the legs summed by account once.
        auto take_period_legs = [&] {
            StretchSums legs;
            if (!run.period_legs || !run.period_legs->trial_balance_sums(run, row_of, saldo.rows(), closing, legs) ||
                !fits(legs, sums))
                return false;
            add_into(legs, sums);
            return true;
        };
        if (take_period_legs() ||
            (j.in_cents() && post_ahead(run, static_cast<std::size_t>(rows), sums, [&](std::size_t r, auto add) {
                 post_cents(static_cast<long>(r), add);
             }))) {
            // The bar as the walk draws it.
            for (const BarStep& s : bar) ESBARRA(run, s.position);
        } else if (j.in_cents()) {
            walk_with_bar(run, bar, rows, [&](long r) {
                post_cents(r, [&](int k, std::uint32_t row, std::int64_t v) { sums[k]->add_cents(row, v, scratch); });
            });
        } else {
            walk_with_bar(run, bar, rows, [&](long r) {
                post(r, j.amount(r), [&](int k, std::uint32_t row, double v) { sums[k]->add(row, v, scratch); });
            });
        }
    } catch (...) {
        write_back();
        throw;
    }
    write_back();
    g.go_to(g.count() + 1);
}

}  // namespace sped
