#include "ecd/journal_posting.h"

#include <string>

#include "common/tables.h"
#include "common/text.h"
#include "run/walk_bar.h"

namespace sped {

BalanFields::BalanFields(const table::Table& b)
    : conta(b.field("conta")), desc(b.field("desc")), contapai(b.field("contapai")),
      nivel(b.field("nivel")), tipo(b.field("tipo")), saldo(b.field("saldo")),
      debito_b(b.field("debito_b")), credito_b(b.field("credito_b")), prconta(b.field("prconta")),
      prdescri(b.field("prdescri")), prpai(b.field("prpai")), prnatu(b.field("prnatu")),
      prinicio(b.field("prinicio")), prfinal(b.field("prfinal")), fdemos(b.field("fdemos")) {}

Amounts amounts(const table::Table& balan, const BalanFields& f) {
    return {balan.number(f.saldo), balan.number(f.debito_b), balan.number(f.credito_b)};
}

namespace {

void add(table::Table& t, table::Field f, double amount) { t.set(f, t.number(f) + amount); }
void subtract(table::Table& t, table::Field f, double amount) { t.set(f, t.number(f) - amount); }

}  // namespace

void post_journal(Run& run, table::Table& balan, const BalanFields& f, ClosingEntries closing) {
    table::Table& g = run.ws.area(tables::BLOCO_G.area);
    const table::Field data = g.field("data"), debit = g.field("campo04"),
                       credit = g.field("campo05"), history = g.field("campo06"),
                       amount = g.field("campo07");
    const Date dap1 = run.st.DAP1.get("DAP1");
    const Date dap2 = run.st.DAP2.get("DAP2");
    const std::string& opening_codes = run.st.HPIMPLANTA.get("HPIMPLANTA");
    const std::string* closing_codes =
        closing == ClosingEntries::LeftOut ? &run.st.HPENCERRA.get("HPENCERRA") : nullptr;

    std::string key;  // the account of a leg, padded to its 20 characters
    auto seek_leg = [&](table::Field side) {
        key.clear();
        g.append_padded(side, key);
        return balan.seek(key);
    };

    g.set_order(0);
    ESBARRA(run, 0);
    WalkBar bar(run, run.st.MAXREG_G.get("MAXREG_G"));
    long k = 0;
    for (g.go_top(); !g.eof(); g.skip()) {
        bar.before_row(++k);
        const std::string_view code = trim(g.text(history));
        if (closing_codes && part_of(code, *closing_codes)) continue;
        const Date date = g.date(data);
        if (date > dap2) continue;
        const bool opening = date < dap1 || part_of(code, opening_codes);
        const double value = g.number(amount);
        if (!is_empty(g.text(debit)) && seek_leg(debit))
            add(balan, opening ? f.saldo : f.debito_b, value);
        if (!is_empty(g.text(credit)) && seek_leg(credit)) {
            if (opening) subtract(balan, f.saldo, value);
            else add(balan, f.credito_b, value);
        }
    }
}

}  // namespace sped
