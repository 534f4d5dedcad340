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
#include "records/format.h"

namespace sped {

namespace {

// Rows with postings of their own take the data of their referential
// account; every row ends with a nature.
// With the copied chart each row's outcome is known already, and the
// referential table then stands where the row's seek would have left it.
void referential_data(Run& run, table::Table& b, const BalanFields& f, const BalanChart* chart) {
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
        return;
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
}

// Each row with amounts at its turn adds them to every account above it,
// up the contapai chain, and gives them its nature. A chain that comes back
// to an account already reached in this walk ends there, so a cycle of
// parents adds nothing twice and a self-parent nothing to itself.
//
// The walk adds the amounts in whole cents (CentsSums: what the fields
// store after every addition) and keeps the natures in memory, then writes
// the rows it changed once, also as far as it came when a sum leaves its
// field: the table then holds what setting every field at every step would
// leave, without a record rewritten per step.
void roll_up(table::Table& b, const BalanFields& f, const BalanChart* chart) {
    const long n = b.count();
    CentsSums saldo(b, f.saldo), debito(b, f.debito_b), credito(b, f.credito_b);
    // Views into the rows: the table does not change during the walk.
    std::vector<std::string_view> nature(static_cast<std::size_t>(n) + 1);
    for (long r = 1; r <= n; ++r) nature[static_cast<std::size_t>(r)] = b.text_at(r, f.prnatu);
    std::vector<char> renamed(static_cast<std::size_t>(n) + 1, 0);
    std::vector<std::uint32_t> reached(static_cast<std::size_t>(n) + 1, 0);
    std::uint32_t walk = 0;
    std::string key, scratch;
    auto write_back = [&] {
        // The natures copied out first: they are views into rows about to be written.
        std::vector<std::pair<long, std::string>> natures;
        for (long r = 1; r <= n; ++r)
            if (renamed[static_cast<std::size_t>(r)]) natures.emplace_back(r, nature[static_cast<std::size_t>(r)]);
        for (const CentsSums* s : {&saldo, &debito, &credito}) s->write_back(b);
        for (const auto& [r, text] : natures) {
            b.go_to(r);
            b.set(f.prnatu, text);
        }
        b.go_to(n + 1);
    };
    try {
        for (b.go_top(); !b.eof(); b.skip()) {
            const long row = b.recno();
            const auto i = static_cast<std::uint32_t>(row);
            const std::int64_t s = saldo.cents(i), d = debito.cents(i), c = credito.cents(i);
            if (s == 0 && d == 0 && c == 0) continue;
            const std::string_view row_nature = nature[i];
            reached[i] = ++walk;
            // With the kept chart each row's parent row is known (none for
            // an empty contapai), so the walk never moves the table.
            std::uint32_t at = i;
            for (;;) {
                if (chart) {
                    at = chart->parent(at);
                    if (at == 0) break;
                } else {
                    if (is_empty(b.text(f.contapai))) break;
                    key.clear();
                    b.append_padded(f.contapai, key);
                    if (!b.seek(key)) break;
                    at = static_cast<std::uint32_t>(b.recno());
                }
                const std::uint32_t up = at;
                std::uint32_t& mark = reached[up];
                if (mark == walk) break;
                mark = walk;
                saldo.add_cents(up, s, scratch);
                debito.add_cents(up, d, scratch);
                credito.add_cents(up, c, scratch);
                nature[up] = row_nature;
                renamed[up] = 1;
            }
            b.go_to(row);
        }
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
    // 2. Copy the chart: the rows kept from the writer's first build when
    // the chart and the referential table are still as they were.
    BalanChart* chart = run.balan_chart.get();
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
    referential_data(run, b, f, chart);
    // 6. Roll up.
    roll_up(b, f, chart);
    run.ws.select(tables::BALAN.area);
}

bool begins_with(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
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
    std::string prefix;
    auto in_block = [&] { return !t.eof() && begins_with(t.text(f.conta), prefix); };

    t.go_top();
    while (!t.eof()) {
        if (!amounts(t, f).all_zero()) {
            t.skip();
            continue;
        }
        const long kept = t.recno();
        prefix.assign(trim(t.text(f.conta)));
        // An empty code, or one that begins with a blank, tab, CR or LF, is
        // not below itself by the prefix test: it is a block of its own.
        if (prefix.empty() || !in_block()) {
            t.mark_deleted();
            t.skip();
            continue;
        }
        bool with_amounts = false;
        for (; in_block(); t.skip()) {
            if (!amounts(t, f).all_zero()) {
                with_amounts = true;
                break;
            }
        }
        t.go_to(kept);
        if (with_amounts) {
            t.skip();
            continue;
        }
        while (in_block() && amounts(t, f).all_zero()) {
            t.mark_deleted();
            t.skip();
        }
    }
}

}  // namespace sped
