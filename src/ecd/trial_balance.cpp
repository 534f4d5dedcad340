#include "ecd/trial_balance.h"

#include <cstdint>
#include <string>
#include <vector>

#include "common/tables.h"
#include "common/text.h"
#include "ecd/balan_chart.h"
#include "ecd/journal_posting.h"
#include "records/format.h"
#include "table/field_rules.h"

namespace sped {

namespace {

// "01" for a code that begins with "1", "02" for "2", otherwise "04".
std::string default_nature(std::string_view conta) {
    const char first = conta.empty() ? ' ' : conta.front();
    if (first == '1' || first == '2') return ZEROC(std::string_view(&first, 1), 2);
    return "04";
}

// Rows with postings of their own take the data of their referential
// account; every row ends with a nature.
// With the copied chart each seek's record is known already: the table then
// stands where the seek would have left it.
void referential_data(Run& run, table::Table& b, const BalanFields& f, const BalanChart* chart) {
    table::Table& pr = run.ws.area(tables::BLOCO_PR.area);
    const table::Field descri = pr.field("prdescri"), pai = pr.field("prpai"),
                       natu = pr.field("prnatu"), inicio = pr.field("prinicio"),
                       final_ = pr.field("prfinal"), demos = pr.field("fdemos");
    std::string key;
    for (b.go_top(); !b.eof(); b.skip()) {
        if (!amounts(b, f).all_zero()) {
            bool hit;
            if (chart) {
                const std::uint32_t at = chart->referential(b.recno());
                pr.go_to(at != 0 ? at : pr.count() + 1);
                hit = at != 0;
            } else {
                key.clear();
                b.append_padded(f.prconta, key);
                hit = pr.seek(key);
            }
            if (hit) {
                const std::string_view referential_nature = pr.text(natu);
                const std::string nature = is_empty(referential_nature) ? default_nature(b.text(f.conta))
                                                                        : std::string(referential_nature);
                b.set_texts({{f.prdescri, pr.text(descri)},
                             {f.prpai, pr.text(pai)},
                             {f.prinicio, pr.text(inicio)},
                             {f.prfinal, pr.text(final_)},
                             {f.fdemos, pr.text(demos)},
                             {f.prnatu, nature}});
            }
        }
        if (is_empty(b.text(f.prnatu))) b.set(f.prnatu, default_nature(b.text(f.conta)));
    }
}

// Each row with amounts at its turn adds them to every account above it,
// up the contapai chain, and gives them its nature. A chain that comes back
// to an account already reached in this walk ends there, so a cycle of
// parents adds nothing twice and a self-parent nothing to itself.
//
// The walk reads and adds the amounts and natures in memory, each sum
// rounded as its field stores it, and writes the rows it changed at the
// end (at a failure, as far as it came): the table then holds what setting
// every field at every step would leave, without a record rewritten per
// step.
void roll_up(table::Table& b, const BalanFields& f, const BalanChart* chart) {
    const long n = b.count();
    const FieldDef& saldo_def = b.field_def(f.saldo);
    const FieldDef& debit_def = b.field_def(f.debito_b);
    const FieldDef& credit_def = b.field_def(f.credito_b);
    std::vector<Amounts> sums(static_cast<std::size_t>(n) + 1);
    // Views into the rows: the table does not change during the walk.
    std::vector<std::string_view> nature(static_cast<std::size_t>(n) + 1);
    for (long r = 1; r <= n; ++r) {
        const auto i = static_cast<std::size_t>(r);
        sums[i] = {b.number_at(r, f.saldo), b.number_at(r, f.debito_b), b.number_at(r, f.credito_b)};
        nature[i] = b.text_at(r, f.prnatu);
    }
    std::vector<char> changed(static_cast<std::size_t>(n) + 1, 0);
    std::vector<std::uint32_t> reached(static_cast<std::size_t>(n) + 1, 0);
    std::uint32_t walk = 0;
    std::string key, scratch;
    auto write_back = [&] {
        std::vector<std::string> natures;
        natures.reserve(static_cast<std::size_t>(n) + 1);
        for (const std::string_view v : nature) natures.emplace_back(v);
        for (long r = 1; r <= n; ++r) {
            const auto i = static_cast<std::size_t>(r);
            if (!changed[i]) continue;
            b.go_to(r);
            b.set(f.saldo, sums[i].saldo);
            b.set(f.debito_b, sums[i].debito_b);
            b.set(f.credito_b, sums[i].credito_b);
            b.set(f.prnatu, natures[i]);
        }
        b.go_to(n + 1);
    };
    try {
        for (b.go_top(); !b.eof(); b.skip()) {
            const long row = b.recno();
            const Amounts a = sums[static_cast<std::size_t>(row)];
            if (a.all_zero()) continue;
            const std::string_view row_nature = nature[static_cast<std::size_t>(row)];
            reached[static_cast<std::size_t>(row)] = ++walk;
            while (!is_empty(b.text(f.contapai))) {
                if (chart) {
                    const std::uint32_t at = chart->parent(b.recno());
                    if (at == 0) break;
                    b.go_to(at);
                } else {
                    key.clear();
                    b.append_padded(f.contapai, key);
                    if (!b.seek(key)) break;
                }
                const auto up = static_cast<std::size_t>(b.recno());
                std::uint32_t& mark = reached[up];
                if (mark == walk) break;
                mark = walk;
                Amounts& s = sums[up];
                changed[up] = 1;
                s.saldo = table::stored_number(s.saldo + a.saldo, saldo_def, scratch);
                s.debito_b = table::stored_number(s.debito_b + a.debito_b, debit_def, scratch);
                s.credito_b = table::stored_number(s.credito_b + a.credito_b, credit_def, scratch);
                nature[up] = row_nature;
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
