#include "ecd/month_balance.h"

#include <cstdint>
#include <vector>

#include "common/tables.h"
#include "common/text.h"
#include "ecd/balan_chart.h"
#include "ecd/journal_posting.h"
#include "ecd/month_postings.h"
#include "ecd/roll_up.h"
#include "ecd/zero_blocks.h"
#include "run/cents_field.h"

namespace sped {

bool marked_before_pruning(MonthBook book, bool zero, std::string_view tipo, std::string_view conta) {
    if (!zero) return false;
    return book == MonthBook::G ? tipo == "A" : trim(conta).size() == 9;
}

bool month_balance_at_once(Run& run, MonthBook book, std::vector<MonthBalanceRow>& rows) {
    SPED_PROC(run, book == MonthBook::G ? "G_FAZBAL78" : "B_FAZBAL78");
    const BalanChart* chart = run.balan_chart.get();
    MonthPostings* postings = run.month_postings.get();
    if (!chart || !postings || !chart->holds(run) || !postings->month_sums(run, *chart)) return false;
    const std::size_t n = chart->rows();
    const BalanFields f(chart->kept_rows());

    // 1. The month's sums, as posting leaves them; each row then takes the
    // referential data of a row with amounts or without.
    std::vector<std::int64_t> sums[3] = {postings->saldo(), postings->debit(), postings->credit()};
    auto zero = [&](std::size_t r) { return sums[0][r] == 0 && sums[1][r] == 0 && sums[2][r] == 0; };
    std::vector<BalanChart::Texts> texts(n + 1);
    std::vector<std::string_view> nature(n + 1);
    std::vector<char> moved(n + 1, 0);
    for (std::size_t r = 1; r <= n; ++r) {
        moved[r] = !zero(r);
        texts[r] = chart->texts_after_referential_data(static_cast<long>(r), moved[r]);
        nature[r] = chart->nature_after_referential_data(static_cast<long>(r), moved[r]);
    }

    // 2. The roll-up; a sum its field would not hold leaves the month to
    // the build step by step, which fails at that addition.
    const table::Table& kept = chart->kept_rows();
    const CentsField fields[3] = {CentsField(kept.field_def(f.saldo)), CentsField(kept.field_def(f.debito_b)),
                                  CentsField(kept.field_def(f.credito_b))};
    std::vector<char> renamed(n + 1, 0);
    const bool rolled_up = roll_up_walk(
        chart->code_order(), [&](std::uint32_t at) { return chart->parent(at); },
        [&](int k, std::uint32_t row) { return sums[k][row]; },
        [&](int k, std::uint32_t row, std::int64_t cents) {
            const std::int64_t sum = sums[k][row] + cents;
            if (!fields[k].holds(sum)) return false;
            sums[k][row] = sum;
            return true;
        },
        nature, renamed);
    if (!rolled_up) return false;

    // 3. The book's own zero rows, then the zero-account pruning in code order.
    std::vector<char> dropped(n + 1, 0);
    for (std::size_t r = 1; r <= n; ++r) {
        const auto recno = static_cast<long>(r);
        dropped[r] = marked_before_pruning(book, zero(r), chart->type(recno), chart->code(recno));
    }
    const std::vector<std::uint32_t>& order = chart->code_order();
    std::vector<std::string_view> codes(order.size());
    std::vector<char> zeros(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        codes[i] = chart->code(order[i]);
        zeros[i] = zero(order[i]);
    }
    const std::vector<char> pruned = zero_block_marks(codes, zeros);
    for (std::size_t i = 0; i < order.size(); ++i)
        if (pruned[i]) dropped[order[i]] = 1;

    // 4. The table written at once, in the order of the build's steps: the
    // table made, the chart copied (which leaves the chart at its end in
    // code order), the index, the posting (its bar, the journal at its
    // end), the referential data (the referential table where the last seek
    // of a row with amounts left it).
    table::Table& b = run.ws.create(tables::BALAN, false);
    for (std::size_t r = 1; r <= n; ++r) {
        if (dropped[r]) continue;
        b.append_copy_of(*texts[r].table, texts[r].recno);
        // A sum of zero is what the copied row holds already.
        for (int k = 0; k < 3; ++k)
            if (sums[k][r] != 0) fields[k].write(b, k == 0 ? f.saldo : k == 1 ? f.debito_b : f.credito_b, sums[k][r]);
        if (renamed[r]) b.set(f.prnatu, nature[r]);
    }
    table::Table& e = run.ws.area(tables::BLOCO_E.area);
    e.set_order(1);
    e.go_to(e.count() + 1);
    b.create_index(tables::BALAN.index_file, f.conta);
    postings->take_month(run);
    table::Table& pr = run.ws.area(tables::BLOCO_PR.area);
    long pr_at = 0;
    for (const std::uint32_t r : order) {
        if (!moved[r]) continue;
        const std::uint32_t at = chart->referential(r);
        pr_at = at != 0 ? at : pr.count() + 1;
    }
    if (pr_at != 0) pr.go_to(pr_at);
    run.ws.select(tables::BALAN.area);
    // The rows as the table holds them, each sum as its field stores it,
    // and the table at its end, as a walk over them leaves it.
    b.go_to(b.count() + 1);
    rows.clear();
    rows.reserve(n);
    for (const std::uint32_t r : order)
        if (!dropped[r])
            rows.push_back({chart->code(r), chart->type(r), CentsField::value_of(sums[0][r]),
                            CentsField::value_of(sums[1][r]), CentsField::value_of(sums[2][r])});
    return true;
}

}  // namespace sped
