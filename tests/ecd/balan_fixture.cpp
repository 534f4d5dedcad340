/*
 * The constructor creates the tables and defaults. add() and its wrappers append rows field by
 * field, sharing one export-line counter across all block tables. checked() or load() then sets
 * the orders and run-wide values a writer expects. The readers walk BALAN or the line store and
 * restore the current record.
 */
#include "ecd/balan_fixture.h"

#include <ostream>

#include "common/tables.h"
#include "common/text.h"
#include "input/loading.h"
#include "records/line_append.h"
#include "run/error_table.h"
#include "run/line_store.h"
#include "validation/checks.h"

namespace sped::test::balan {

std::ostream& operator<<(std::ostream& os, const BalanRow& r) {
    return os << "{" << r.conta << " saldo " << r.saldo << " deb " << r.debito_b << " cred "
              << r.credito_b << " nat \"" << r.prnatu << "\"" << (r.deleted ? " deleted" : "")
              << "}";
}

// run is built from win, which is declared before it and so is constructed first. Block tables are
// created for each letter from A to I.
BalanRun::BalanRun() : run(win, Settings{}) {
    for (char letter = 'A'; letter <= 'I'; ++letter) run.ws.create(tables::block_table(letter));
    run.ws.create(tables::BLOCO_PR);
    create_error_table(run);
    create_line_stores(run);
    run.st.VTRATA = "S";
    period(dmy(1, 1, 2019), dmy(31, 12, 2019));
}

void BalanRun::add(char letter, RowValues values) {
    table::Table& t = run.ws.area(tables::block_table(letter).area);
    t.append();
    const char code[2] = {letter, 0};
    t.set(t.field("campo01"), std::string_view(code, 1));
    // One counter serves every letter: a row of E followed by a row of G get linha 1 and 2.
    t.set(t.field("linha"), ++next_line_);
    for (const auto& [name, value] : values)
        std::visit([&](const auto& v) { t.set(t.field(name), v); }, value);
}

void BalanRun::account(const Account& a) {
    add('E', {{"campo02", a.code},
              {"campo03", a.description},
              {"campo04", a.type},
              {"campo05", a.parent},
              {"campo06", a.level},
              {"campo07", a.referential},
              {"campo08", a.nature}});
}

void BalanRun::line(const JournalLine& g) {
    add('G', {{"campo02", g.entry},
              {"campo03", g.date},
              {"campo04", g.debit},
              {"campo05", g.credit},
              {"campo06", g.history},
              {"campo07", g.amount},
              {"campo08", g.text},
              {"data", g.date}});
}

// Referential rows go straight into BLOCO_PR. They get no campo01 or linha and do not advance the
// line counter.
void BalanRun::referential(const Referential& r) {
    table::Table& t = run.ws.area(tables::BLOCO_PR.area);
    t.append();
    t.set(t.field("prconta"), r.code);
    t.set(t.field("prdescri"), r.description);
    t.set(t.field("prpai"), r.parent);
    t.set(t.field("prnatu"), r.nature);
    t.set(t.field("fdemos"), r.statement_item);
    t.set(t.field("prinicio"), r.start);
    t.set(t.field("prfinal"), r.end);
}

void BalanRun::opening_history(std::string_view code) { add('H', {{"campo02", code}}); }
void BalanRun::closing_history(std::string_view code) { add('I', {{"campo02", code}}); }

void BalanRun::period(Date start, Date end) {
    run.st.DAP1.set(start);
    run.st.DAP2.set(end);
}

namespace {
// Joins the trimmed campo02 of every row, each followed by "**". Rows 900 and 901 give
// "900**901**", and no rows give an empty text. The walk leaves the table at its end.
std::string code_list(table::Table& t) {
    const table::Field code = t.field("campo02");
    std::string list;
    for (t.go_top(); !t.eof(); t.skip()) {
        list += trim(t.text(code));
        list += "**";
    }
    return list;
}
}  // namespace

void BalanRun::checked() {
    run.ws.area(tables::BLOCO_E.area).set_order(1);
    run.ws.area(tables::BLOCO_F.area).set_order(1);
    table::Table& g = run.ws.area(tables::BLOCO_G.area);
    g.set_order(0);
    // An empty BLOCO_G still gives MAXREG_G 1, never 0.
    run.st.MAXREG_G.set(g.count() == 0 ? 1.0 : static_cast<double>(g.count()));
    run.st.HPIMPLANTA.set(code_list(run.ws.area(tables::BLOCO_H.area)));
    run.st.HPENCERRA.set(code_list(run.ws.area(tables::BLOCO_I.area)));
    run.ws.area(tables::BLOCO_A.area).go_top();
    run.ws.area(tables::BLOCO_D.area).go_top();
    run.st.VBARRA = "|";
    // Selected last, so BLOCO_I is the current area when checked() returns.
    run.ws.select(tables::BLOCO_I.area);
}

bool BalanRun::load(std::string_view export_text) {
    write_file(dir.path() / "export.txt", export_text);
    run.st.VARQ_I = "export.txt";
    // The steps follow the run order: import, ABREBLOCO, a fresh error table, VERIST000, then the
    // nine block checks in letter order.
    raw_import(run);
    ABREBLOCO(run);
    create_error_table(run);
    VERIST000(run);
    for (void (*check)(Run&) : {VERIFICA_A, VERIFICA_B, VERIFICA_C, VERIFICA_D, VERIFICA_E,
                                VERIFICA_F, VERIFICA_G, VERIFICA_H, VERIFICA_I})
        check(run);
    checked();
    return !run.st.VTEMERRO;
}

std::vector<BalanRow> BalanRun::balan() {
    table::Table& b = run.ws.area(tables::BALAN.area);
    // The current record is saved and restored, so callers walking BALAN keep their place.
    const long keep = b.recno();
    const table::Field conta = b.field("conta"), saldo = b.field("saldo"),
                       debito = b.field("debito_b"), credito = b.field("credito_b"),
                       prnatu = b.field("prnatu");
    std::vector<BalanRow> out;
    for (b.go_top(); !b.eof(); b.skip())
        out.push_back({std::string(b.text(conta)), b.number(saldo), b.number(debito),
                       b.number(credito), std::string(b.text(prnatu)), b.deleted()});
    b.go_to(keep);
    return out;
}

BalanRow BalanRun::balan_row(std::string_view code) {
    // Searches the full copy from balan(). No match gives a default row with empty conta and zero
    // sums.
    for (const BalanRow& r : balan())
        if (r.conta == code) return r;
    return {};
}

std::string BalanRun::balan_text(std::string_view code, std::string_view field) {
    table::Table& b = run.ws.area(tables::BALAN.area);
    const long keep = b.recno();
    const table::Field conta = b.field("conta"), f = b.field(field);
    std::string out;
    for (b.go_top(); !b.eof(); b.skip()) {
        // Compares the text of conta with code as it stands, without trimming, and stops at the
        // first match. No match leaves the result empty.
        if (b.text(conta) == code) {
            out = b.text(f);
            break;
        }
    }
    b.go_to(keep);
    return out;
}

std::vector<std::string> BalanRun::stored_lines() {
    table::Table& s = run.ws.area(tables::SPEDF.area);
    const long keep = s.recno();
    std::vector<std::string> out;
    std::string buf;
    // One buffer is passed to every stored_line call, and each result is copied into a new string.
    for (s.go_top(); !s.eof(); s.skip()) out.emplace_back(stored_line(s, buf));
    s.go_to(keep);
    return out;
}

std::vector<int> BalanRun::progress() const {
    std::vector<int> out;
    // Only Progress events count, in the order the window recorded them.
    for (const auto& ev : win.of_kind(ui::WindowEvent::Kind::Progress)) out.push_back(ev.position);
    return out;
}

}  // namespace sped::test::balan
