#include "ecd/trial_balance.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/tables.h"
#include "common/text.h"
#include "ecd/account_sums.h"
#include "ecd/balan_chart.h"
#include "ecd/journal_posting.h"
#include "ecd/roll_up.h"
#include "ecd/zero_blocks.h"
#include "records/format.h"

namespace sped {

namespace {

// Rows with postings of their own take the data of their referential
// account; every row ends with a nature.
// With the copied chart each row's outcome is known already, and the
// referential table then stands where the row's seek would have left it:
// that record is returned (0 when no row has postings).
long referential_data(Run& run, table::Table& b, const BalanFields& f, const BalanChart* chart) {
    table::Table& pr = run.ws.area(tables::BLOCO_PR.area);
    if (chart) {
        long pr_at = 0;  // where the last seek leaves BLOCO_PR; 0 when none was made
        for (b.go_top(); !b.eof(); b.skip()) {
            const long r = b.recno();
            const bool moved = !amounts(b, f).all_zero();
            if (moved) {
                const std::uint32_t at = chart->referential(r);
                pr_at = at != 0 ? at : pr.count() + 1;
            }
            chart->set_referential_data(b, r, moved);
        }
        if (pr_at != 0) pr.go_to(pr_at);
        return pr_at;
    }
    const ReferentialFields p(pr);
    std::string key;
    for (b.go_top(); !b.eof(); b.skip()) {
        bool hit = false;
        if (!amounts(b, f).all_zero()) {
            key.clear();
            b.append_padded(f.prconta, key);
            hit = pr.seek(key);
        }
        set_referential_data(b, f, hit ? &pr : nullptr, p);
    }
    return 0;
}

// The rows in the table's controlling order, by record number.
std::vector<std::uint32_t> rows_in_order(table::Table& b) {
    std::vector<std::uint32_t> order;
    order.reserve(static_cast<std::size_t>(b.count()));
    for (b.go_top(); !b.eof(); b.skip()) order.push_back(static_cast<std::uint32_t>(b.recno()));
    return order;
}

// The roll-up (roll_up.h) over the rows in code order. It adds the amounts
// in whole cents (CentsSums: what the fields store after every addition)
// and keeps the natures in memory, then writes the rows it changed once,
// also as far as it came when a sum leaves its field: the table then holds
// what setting every field at every step would leave, without a record
// rewritten per step.
void roll_up(table::Table& b, const BalanFields& f, const BalanChart* chart) {
    const long n = b.count();
    CentsSums saldo(b, f.saldo), debito(b, f.debito_b), credito(b, f.credito_b);
    CentsSums* const sums[3] = {&saldo, &debito, &credito};
    // Views into the rows: the table does not change during the walk.
    std::vector<std::string_view> nature(static_cast<std::size_t>(n) + 1);
    for (long r = 1; r <= n; ++r) nature[static_cast<std::size_t>(r)] = b.text_at(r, f.prnatu);
    std::vector<char> renamed(static_cast<std::size_t>(n) + 1, 0);
    std::string key, scratch;
    auto write_back = [&] {
        // The natures copied out first: they are views into rows about to be written.
        std::vector<std::pair<long, std::string>> natures;
        for (long r = 1; r <= n; ++r)
            if (renamed[static_cast<std::size_t>(r)]) natures.emplace_back(r, nature[static_cast<std::size_t>(r)]);
        for (const CentsSums* s : sums) s->write_back(b);
        for (const auto& [r, text] : natures) {
            b.go_to(r);
            b.set(f.prnatu, text);
        }
        b.go_to(n + 1);
    };
    // With the kept chart each row's parent row is known (none for an
    // empty contapai), so the walk never moves the table; else the parent
    // is sought by all of contapai.
    auto parent = [&](std::uint32_t at) -> std::uint32_t {
        if (chart) return chart->parent(at);
        b.go_to(at);
        if (is_empty(b.text(f.contapai))) return 0;
        key.clear();
        b.append_padded(f.contapai, key);
        return b.seek(key) ? static_cast<std::uint32_t>(b.recno()) : 0;
    };
    try {
        const std::vector<std::uint32_t> order = rows_in_order(b);
        roll_up_walk(
            order, parent, [&](int k, std::uint32_t row) { return sums[k]->cents(row); },
            [&](int k, std::uint32_t row, std::int64_t cents) {
                sums[k]->add_cents(row, cents, scratch);  // fails when the sum leaves its field
                return true;
            },
            nature, renamed);
    } catch (...) {
        write_back();
        throw;
    }
    write_back();
}

void build(Run& run) {
    // 1. Create.
    table::Table& b = run.ws.create(tables::BALAN, false);
    const BalanFields f(b);
    // A build of the stretch of the writer's last whole build, from the
    // same chart, referential table, journal and opening codes, gives that
    // build again: its rows are taken at once.
    BalanChart* chart = run.balan_chart.get();
    if (chart && chart->repeats(run)) {
        chart->copy_build(run, b);
        run.ws.select(tables::BALAN.area);
        return;
    }
    // 2. Copy the chart: the rows kept from the writer's first build when
    // the chart and the referential table are still as they were.
    const bool kept = chart && chart->holds(run);
    if (kept) chart->copy_into(run, b);
    else copy_chart(run, b, f);
    // 3. Index.
    b.create_index(tables::BALAN.index_file, f.conta);
    if (chart && !kept) chart->keep(run, b, f);
    if (chart) chart->copied(b);
    // 4. Post the journal.
    post_journal(run, b, f, ClosingEntries::Posted);
    // 5. Referential data.
    const long pr_at = referential_data(run, b, f, chart);
    // 6. Roll up.
    roll_up(b, f, chart);
    // A whole build, outside the month parts, is kept for a build of the same stretch.
    if (chart && !run.month_postings) chart->keep_build(run, b, pr_at);
    run.ws.select(tables::BALAN.area);
}

}  // namespace

void G_FAZBAL78(Run& run) {
    SPED_PROC(run, "G_FAZBAL78");
    build(run);
}

void B_FAZBAL78(Run& run) {
    SPED_PROC(run, "B_FAZBAL78");
    build(run);
}

void ACERTAZERO(Run& run) {
    SPED_PROC(run, "ACERTAZERO");
    table::Table& t = run.ws.current();
    const BalanFields f(t);
    // The rows in code order, read before any is marked.
    const std::vector<std::uint32_t> order = rows_in_order(t);
    std::vector<std::string_view> codes;
    std::vector<char> zero;
    codes.reserve(order.size());
    zero.reserve(order.size());
    for (const std::uint32_t r : order) {
        t.go_to(r);
        codes.push_back(t.text(f.conta));
        zero.push_back(amounts(t, f).all_zero());
    }
    const std::vector<char> marked = zero_block_marks(codes, zero);
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (!marked[i]) continue;
        t.go_to(order[i]);
        t.mark_deleted();
    }
    t.go_to(t.count() + 1);
}

}  // namespace sped
