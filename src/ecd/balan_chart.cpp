#include "ecd/balan_chart.h"

#include <string>

#include "common/tables.h"
#include "common/text.h"
#include "records/format.h"

namespace sped {

void copy_chart(Run& run, table::Table& b, const BalanFields& f) {
    table::Table& e = run.ws.area(tables::BLOCO_E.area);
    const table::Field code = e.field("campo02"), description = e.field("campo03"),
                       type = e.field("campo04"), parent = e.field("campo05"),
                       level = e.field("campo06"), referential = e.field("campo07"),
                       nature = e.field("campo08");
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
        b.put(f.saldo, 0.0);
        b.put(f.debito_b, 0.0);
        b.put(f.credito_b, 0.0);
        b.end_row();
    }
}

bool BalanChart::holds(Run& run) const {
    return rows_ && chart_ == table::stamp_of(run.ws.area(tables::BLOCO_E.area)) &&
           pr_ == table::stamp_of(run.ws.area(tables::BLOCO_PR.area));
}

void BalanChart::keep(Run& run, table::Table& b, const BalanFields& f) {
    table::Table& pr = run.ws.area(tables::BLOCO_PR.area);
    ++generation_;
    copy_ = {};
    rows_ = std::make_unique<table::Table>(b.def(), run.st.code_page());
    rows_->import_rows(b);

    const long n = b.count();
    parent_.assign(static_cast<std::size_t>(n) + 1, 0);
    referential_.assign(static_cast<std::size_t>(n) + 1, 0);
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
        if (b.seek(key)) parent_[static_cast<std::size_t>(r)] = static_cast<std::uint32_t>(b.recno());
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
    e.go_to(e.count() + 1);
}


}  // namespace sped
