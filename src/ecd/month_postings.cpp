#include "ecd/month_postings.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "common/tables.h"
#include "common/text.h"
#include "ecd/account_sums.h"
#include "ecd/balan_chart.h"
#include "ecd/bar_steps.h"
#include "ecd/posting_ahead.h"
#include "run/cents_field.h"
#include "run/journal_columns.h"

namespace sped {

MonthPostings::MonthPostings(Run& run) {
    const Date from = run.st.DAP1.get("DAP1");
    usable_ = !from.empty() && !run.st.DAP2.get("DAP2").empty();
    next_from_ = from.serial();
}

bool MonthPostings::start(Run& run, table::Table& balan, const BalanFields& f,
                          const std::vector<std::uint32_t>& row_of) {
    const JournalColumns& j = journal_columns(run);
    if (!j.in_cents()) return false;

    // No partial sum of any account can leave the narrowest field when the
    // amounts of all its legs, without their signs, fit it.
    std::int64_t limit = std::numeric_limits<std::int64_t>::max();
    for (const table::Field field : {f.saldo, f.debito_b, f.credito_b})
        limit = std::min(limit, CentsField(balan.field_def(field)).widest_either_sign());
    const std::size_t rows = static_cast<std::size_t>(balan.count()) + 1;
    StretchSums magnitudes;
    if (sum_ahead(run, j.size(), 1, rows,
                  [&](std::size_t r, auto add) {
                      for (const std::uint32_t row : {row_of[j.debit[r]], row_of[j.credit[r]]})
                          if (row != 0) add(0, row, j.amount_cents[r]);
                  },
                  magnitudes)) {
        for (std::uint32_t row = 1; row < rows; ++row)
            if (magnitudes.magnitude(0, row) > static_cast<std::uint64_t>(limit)) return false;
    } else {
        std::vector<std::int64_t> total(rows, 0);
        for (std::size_t r = 0; r < j.size(); ++r) {
            const std::int64_t a = std::llabs(j.amount_cents[r]);
            for (const std::uint32_t row : {row_of[j.debit[r]], row_of[j.credit[r]]}) {
                if (row == 0) continue;
                total[row] += a;  // each amount is below 10^15 cents: no overflow
                if (total[row] > limit) return false;
            }
        }
    }

    const std::string& opening = run.st.HPIMPLANTA.get("HPIMPLANTA");
    opening_code_.resize(j.histories.size());
    for (std::uint32_t id = 0; id < j.histories.size(); ++id)
        opening_code_[id] = part_of(trim(j.histories.text(id)), opening);
    row_of_ = row_of;
    journal_changes_ = run.ws.area(tables::BLOCO_G.area).changes();
    before_.assign(rows, 0);
    saldo_.assign(rows, 0);
    debit_.assign(rows, 0);
    credit_.assign(rows, 0);
    // Every leg dated before the first month part (the empty date too) is
    // an opening posting of every month.
    for (const std::uint32_t r : j.dated(std::numeric_limits<std::int32_t>::min(), next_from_ - 1)) {
        const std::int64_t a = j.amount_cents[r];
        if (const std::uint32_t row = row_of_[j.debit[r]]) before_[row] += a;
        if (const std::uint32_t row = row_of_[j.credit[r]]) before_[row] -= a;
    }
    return true;
}

bool MonthPostings::is_next_month(Run& run) const {
    const Date from = run.st.DAP1.get("DAP1");
    const Date to = run.st.DAP2.get("DAP2");
    return !from.empty() && !to.empty() && from.serial() == next_from_ && !(to < from);
}

bool MonthPostings::follows(Run& run) {
    if (!usable_) return false;
    if (!is_next_month(run)) usable_ = false;
    return usable_;
}

bool MonthPostings::post(Run& run, table::Table& balan, const BalanFields& f) {
    if (!follows(run)) return false;
    const JournalColumns& j = journal_columns(run);
    table::Table& g = run.ws.area(tables::BLOCO_G.area);
    // A fresh copy of the kept chart whose rows the accounts were found in
    // before, with the journal as the sums found it, has zero sums and the
    // same rows for the accounts.
    const BalanChart* chart = run.balan_chart.get();
    const bool same_copy = started_ && chart && chart->fresh_copy(balan) &&
                           chart->generation() == chart_generation_ &&
                           static_cast<std::size_t>(balan.count()) + 1 == before_.size() &&
                           j.accounts.size() == row_of_.size() && g.changes() == journal_changes_;
    if (!same_copy) {
        const std::vector<std::uint32_t> row_of =
            account_rows(j.accounts, balan, g.field_def(g.field("campo04")).width);
        // The full walk starts from what BALAN holds: only a table of zero
        // sums (a fresh copy of the chart) is one the running sums describe.
        for (long r = 1; r <= balan.count(); ++r) {
            balan.go_to(r);
            if (!amounts(balan, f).all_zero()) usable_ = false;
        }
        if (usable_ && !started_) {
            usable_ = start(run, balan, f, row_of);
            started_ = true;
        } else if (usable_ && (row_of != row_of_ || static_cast<std::size_t>(balan.count()) + 1 != before_.size() ||
                               g.changes() != journal_changes_)) {
            usable_ = false;
        }
        chart_generation_ = chart && chart->fresh_copy(balan) ? chart->generation() : 0;
    }
    if (!usable_) return false;

    sum_month(run);
    // A row of zero sums needs no write: it holds zero already.
    const CentsField saldo(balan.field_def(f.saldo)), debit(balan.field_def(f.debito_b)),
        credit(balan.field_def(f.credito_b));
    for (std::size_t row = 1; row < before_.size(); ++row) {
        if (saldo_[row] == 0 && debit_[row] == 0 && credit_[row] == 0) continue;
        balan.go_to(static_cast<long>(row));
        saldo.write(balan, f.saldo, saldo_[row]);
        debit.write(balan, f.debito_b, debit_[row]);
        credit.write(balan, f.credito_b, credit_[row]);
    }
    take_month(run);
    return true;
}

bool MonthPostings::month_sums(Run& run, const BalanChart& chart) {
    if (!usable_ || !started_ || chart_generation_ == 0 || chart.generation() != chart_generation_ ||
        chart.rows() + 1 != before_.size() || !is_next_month(run))
        return false;
    const JournalColumns& j = journal_columns(run);
    if (j.accounts.size() != row_of_.size() || run.ws.area(tables::BLOCO_G.area).changes() != journal_changes_)
        return false;
    sum_month(run);
    return true;
}

void MonthPostings::sum_month(Run& run) {
    // The month's legs, in any order: their sums are whole cents.
    const JournalColumns& j = journal_columns(run);
    const std::int32_t from = run.st.DAP1.get("DAP1").serial();
    const std::int32_t to = run.st.DAP2.get("DAP2").serial();
    saldo_ = before_;
    debit_.assign(before_.size(), 0);
    credit_.assign(before_.size(), 0);
    for (const std::uint32_t r : j.dated(from, to)) {
        const std::int64_t a = j.amount_cents[r];
        const bool opening = opening_code_[j.history[r]];
        if (const std::uint32_t row = row_of_[j.debit[r]]) (opening ? saldo_ : debit_)[row] += a;
        if (const std::uint32_t row = row_of_[j.credit[r]]) {
            if (opening) saldo_[row] -= a;
            else credit_[row] += a;
        }
    }
}

void MonthPostings::take_month(Run& run) {
    const JournalColumns& j = journal_columns(run);
    table::Table& g = run.ws.area(tables::BLOCO_G.area);
    // The bar as the walk over every journal line draws it.
    g.set_order(0);
    draw_journal_walk_bar(run, static_cast<long>(j.size()));
    for (std::size_t row = 1; row < before_.size(); ++row) before_[row] = saldo_[row] + debit_[row] - credit_[row];
    g.go_to(g.count() + 1);
    next_from_ = run.st.DAP2.get("DAP2").serial() + 1;
}


}  // namespace sped
