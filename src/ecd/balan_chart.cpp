/*
 * Builds the trial-balance table BALAN from the chart BLOCO_E and caches the result. copy_chart
 * copies the chart with zeroed amounts. keep snapshots such a copy along with each row's parent
 * and BLOCO_PR seeks and the rows as referential data would change them, stamped by the chart and
 * referential tables. holds, copy_into and set_referential_data replay that snapshot. keep_build,
 * repeats and copy_build do the same for a whole finished build, keyed by period, journal state,
 * opening codes and generation.
 */
#include "ecd/balan_chart.h"

#include <string>

#include "common/tables.h"
#include "ecd/bar_steps.h"
#include "run/journal_columns.h"
#include "common/text.h"
#include "records/format.h"

namespace sped {

void copy_chart(Run& run, table::Table& b, const BalanFields& f) {
    table::Table& e = run.ws.area(tables::BLOCO_E.area);
    const table::Field code = e.field("campo02"), description = e.field("campo03"),
                       type = e.field("campo04"), parent = e.field("campo05"),
                       level = e.field("campo06"), referential = e.field("campo07"),
                       nature = e.field("campo08");
    // Order 1 walks the chart in code order, so BALAN's records come out in that order.
    e.set_order(1);
    std::string prconta;
    for (e.go_top(); !e.eof(); e.skip()) {
        prconta = POEPONTOPR(e.text(referential));
        b.begin_row();
        b.put(f.conta, e.text(code));
        b.put(f.desc, e.text(description));
        b.put(f.contapai, e.text(parent));
        b.put(f.tipo, e.text(type));
        b.put(f.nivel, e.text(level));
        b.put(f.prnatu, e.text(nature));
        b.put(f.prconta, prconta);
        // The amounts start at zero; posting fills them afterwards.
        b.put(f.saldo, 0.0);
        b.put(f.debito_b, 0.0);
        b.put(f.credito_b, 0.0);
        b.end_row();
    }
}

namespace {
// "01" for a code that begins with "1", "02" for "2", otherwise "04".
std::string default_nature(std::string_view conta) {
    const char first = conta.empty() ? ' ' : conta.front();
    if (first == '1' || first == '2') return ZEROC(std::string_view(&first, 1), 2);
    return "04";
}
}  // namespace

ReferentialFields::ReferentialFields(const table::Table& pr)
    : descri(pr.field("prdescri")), pai(pr.field("prpai")), natu(pr.field("prnatu")),
      inicio(pr.field("prinicio")), final_(pr.field("prfinal")), demos(pr.field("fdemos")) {}

void set_referential_data(table::Table& b, const BalanFields& f, const table::Table* pr,
                          const ReferentialFields& p) {
    if (pr) {
        const std::string_view referential_nature = pr->text(p.natu);
        // A blank referential nature falls back to the one derived from the account code's first
        // byte.
        const std::string nature = is_empty(referential_nature) ? default_nature(b.text(f.conta))
                                                                : std::string(referential_nature);
        b.set_texts({{f.prdescri, pr->text(p.descri)},
                     {f.prpai, pr->text(p.pai)},
                     {f.prinicio, pr->text(p.inicio)},
                     {f.prfinal, pr->text(p.final_)},
                     {f.fdemos, pr->text(p.demos)},
                     {f.prnatu, nature}});
    }
    // This also runs when pr is null, so a row keeps no empty nature.
    if (is_empty(b.text(f.prnatu))) b.set(f.prnatu, default_nature(b.text(f.conta)));
}

void BalanChart::set_referential_data(table::Table& balan, long recno, bool moved) const {
    const ReferentialRows& data = moved ? with_amounts_ : without_amounts_;
    // An entry of 0 means the referential data leaves this row as it is, so nothing is copied;
    // otherwise the texts come from the precomputed row.
    if (const std::uint32_t at = data.at[static_cast<std::size_t>(recno)]; at != 0) balan.set_texts_of(*data.rows, at);
}

bool BalanChart::holds(Run& run) const {
    // The stamps detect any change to BLOCO_E or BLOCO_PR since keep, which would make the kept
    // seeks stale.
    return rows_ && chart_ == table::stamp_of(run.ws.area(tables::BLOCO_E.area)) &&
           pr_ == table::stamp_of(run.ws.area(tables::BLOCO_PR.area));
}

void BalanChart::keep(Run& run, table::Table& b, const BalanFields& f) {
    table::Table& pr = run.ws.area(tables::BLOCO_PR.area);
    // A new generation makes any kept build's key differ. Clearing copy_ stops a BALAN from
    // passing as a fresh copy of the old rows.
    ++generation_;
    copy_ = {};
    rows_ = std::make_unique<table::Table>(b.def(), run.st.code_page());
    rows_->import_rows(b);

    const long n = b.count();
    code_order_.clear();
    // b is walked in its current order (its conta index), which gives the record numbers in code
    // order.
    for (b.go_top(); !b.eof(); b.skip()) code_order_.push_back(static_cast<std::uint32_t>(b.recno()));
    parent_.assign(static_cast<std::size_t>(n) + 1, 0);
    referential_.assign(static_cast<std::size_t>(n) + 1, 0);
    // The seeks below move BLOCO_PR, so its record is saved here and restored at the end.
    const long pr_at = pr.recno();
    std::string key;
    for (long r = 1; r <= n; ++r) {
        b.go_to(r);
        key.clear();
        b.append_padded(f.prconta, key);
        if (pr.seek(key)) referential_[static_cast<std::size_t>(r)] = static_cast<std::uint32_t>(pr.recno());
        if (is_empty(b.text(f.contapai))) continue;
        key.clear();
        b.append_padded(f.contapai, key);
        // The parent is found by seeking BALAN itself on the padded contapai; a blank parent stays
        // 0.
        if (b.seek(key)) parent_[static_cast<std::size_t>(r)] = static_cast<std::uint32_t>(b.recno());
    }
    // Each row's referential data, for a row with amounts and for one
    // without, where it can change the row: only the referential texts and
    // the nature change, and the nature only where it is empty.
    for (ReferentialRows* data : {&with_amounts_, &without_amounts_}) {
        data->rows = std::make_unique<table::Table>(b.def(), run.st.code_page());
        data->at.assign(static_cast<std::size_t>(n) + 1, 0);
    }
    const ReferentialFields p(pr);
    auto add = [&](ReferentialRows& data, long r, const table::Table* found) {
        data.rows->append_copy_of(b, r);
        data.at[static_cast<std::size_t>(r)] = static_cast<std::uint32_t>(data.rows->count());
        sped::set_referential_data(*data.rows, f, found, p);
    };
    for (long r = 1; r <= n; ++r) {
        const std::uint32_t at = referential_[static_cast<std::size_t>(r)];
        b.go_to(r);
        const bool no_nature = is_empty(b.text(f.prnatu));
        if (at != 0) pr.go_to(at);
        // A row with amounts changes when its referential account was found or it has no nature. A
        // row without amounts changes only when it has no nature, and then it only gets the
        // default nature.
        if (at != 0 || no_nature) add(with_amounts_, r, at != 0 ? &pr : nullptr);
        if (no_nature) add(without_amounts_, r, nullptr);
    }
    code_.assign(static_cast<std::size_t>(n) + 1, {});
    type_.assign(code_.size(), {});
    for (auto& natures : nature_) natures.assign(code_.size(), {});
    for (long r = 1; r <= n; ++r) {
        const auto i = static_cast<std::size_t>(r);
        // These views point into rows_ and the ReferentialRows tables, so they stay valid only
        // until the next keep replaces those tables.
        code_[i] = rows_->text_at(r, f.conta);
        type_[i] = rows_->text_at(r, f.tipo);
        for (const bool moved : {false, true}) {
            const Texts t = texts_after_referential_data(r, moved);
            nature_[moved ? 1 : 0][i] = t.table->text_at(t.recno, f.prnatu);
        }
    }
    b.go_top();
    pr.go_to(pr_at);
    chart_ = table::stamp_of(run.ws.area(tables::BLOCO_E.area));
    pr_ = table::stamp_of(pr);
}

void BalanChart::copy_into(Run& run, table::Table& b) const {
    b.import_rows(*rows_);
    table::Table& e = run.ws.area(tables::BLOCO_E.area);
    e.set_order(1);
    // Leaves BLOCO_E past its last record, which is the state copy_chart's walk ends in.
    e.go_to(e.count() + 1);
}


BalanChart::BuildKey BalanChart::build_key(Run& run) const {
    const table::Table& g = run.ws.area(tables::BLOCO_G.area);
    // The journal pointer and its change count detect a different or altered journal. The
    // generation ties the build to the rows it was copied from.
    return {run.st.DAP1.get("DAP1"), run.st.DAP2.get("DAP2"), &g, g.changes(), run.st.HPIMPLANTA.get("HPIMPLANTA"),
            generation_};
}

void BalanChart::keep_build(Run& run, const table::Table& balan, long pr_at) {
    build_ = std::make_unique<table::Table>(balan.def(), run.st.code_page());
    build_->import_rows(balan);
    built_ = build_key(run);
    build_pr_at_ = pr_at;
}

bool BalanChart::repeats(Run& run) const { return build_ && holds(run) && built_ == build_key(run); }

void BalanChart::copy_build(Run& run, table::Table& b) const {
    // The chart's copy, its index, the posting's walk, the referential
    // data's seeks and the roll-up, as they leave the tables.
    b.import_rows(*build_);
    table::Table& e = run.ws.area(tables::BLOCO_E.area);
    e.set_order(1);
    e.go_to(e.count() + 1);
    b.create_index(tables::BALAN.index_file, b.field("conta"));
    table::Table& g = run.ws.area(tables::BLOCO_G.area);
    g.set_order(0);
    draw_journal_walk_bar(run, static_cast<long>(journal_columns(run).size()));
    g.go_to(g.count() + 1);
    // An entry of 0 means the build left BLOCO_PR where it was, so it is not moved.
    if (build_pr_at_ != 0) run.ws.area(tables::BLOCO_PR.area).go_to(build_pr_at_);
    b.go_to(b.count() + 1);
}

}  // namespace sped
