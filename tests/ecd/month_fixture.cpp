/*
 * Builds a MonthRun's tables row by row, runs one book's month loop on them and reads the results
 * back. The constructor opens the blocks and the line stores and sets the separator and the
 * opening and closing history codes. account, history and line then append to BLOCO_E, BLOCO_F and
 * BLOCO_G, and period sets DAP1 and DAP2. run_g and run_b set MAXREG_G from the journal and start
 * the loop. store and statuses read SPEDF and the window's status events afterwards.
 */
#include "month_fixture.h"

#include "common/tables.h"
#include "ecd/month_loop.h"
#include "input/loading.h"
#include "records/line_append.h"
#include "run/line_store.h"

namespace sped::test {

namespace {
table::Table& area_of(Run& run, const TableDef& def) { return run.ws.area(def.area); }
}  // namespace

MonthRun::MonthRun() : run(win, Settings{}) {
    ABREBLOCO(run);
    create_line_stores(run);
    run.st.VBARRA = "|";
    run.st.HPIMPLANTA.set("900**");
    run.st.HPENCERRA.set("901**");
}

void MonthRun::account(std::string_view code, std::string_view type, std::string_view parent,
                       std::string_view level) {
    table::Table& t = area_of(run, tables::BLOCO_E);
    t.append();
    t.set(t.field("campo01"), "E");
    t.set(t.field("campo02"), code);
    t.set(t.field("campo03"), "CONTA " + std::string(code));
    t.set(t.field("campo04"), type);
    t.set(t.field("campo05"), parent);
    t.set(t.field("campo06"), level);
}

void MonthRun::history(std::string_view code, std::string_view text) {
    table::Table& t = area_of(run, tables::BLOCO_F);
    t.append();
    t.set(t.field("campo01"), "F");
    t.set(t.field("campo02"), code);
    t.set(t.field("campo03"), text);
}

void MonthRun::line(double entry, Date date, std::string_view debit, std::string_view credit,
                    double amount, std::string_view code, std::string_view text) {
    table::Table& t = area_of(run, tables::BLOCO_G);
    t.append();
    t.set(t.field("campo01"), "G");
    t.set(t.field("campo02"), entry);
    t.set(t.field("campo03"), date);
    t.set(t.field("campo04"), debit);
    t.set(t.field("campo05"), credit);
    t.set(t.field("campo06"), code);
    t.set(t.field("campo07"), amount);
    t.set(t.field("campo08"), text);
    t.set(t.field("data"), date);
    // linha is the record number plus 20, so the first journal row gets 21.
    t.set(t.field("linha"), static_cast<double>(t.recno() + 20));
}

void MonthRun::period(Date from, Date to) {
    run.st.DAP1.set(from);
    run.st.DAP2.set(to);
}

void MonthRun::run_g() {
    // MAXREG_G counts every journal row, including rows outside the period.
    run.st.MAXREG_G.set(static_cast<double>(area_of(run, tables::BLOCO_G).count()));
    G_REGISTROI(run);
}

void MonthRun::run_b() {
    run.st.MAXREG_G.set(static_cast<double>(area_of(run, tables::BLOCO_G).count()));
    B_REGISTROI(run);
}

// An empty prefix compares equal to an empty substring, so every line matches.
std::vector<std::string> MonthRun::store() const { return store({""}); }

std::vector<std::string> MonthRun::store(std::initializer_list<std::string_view> prefixes) const {
    // Walking the table moves its record pointer, which changes the run even in a const method.
    table::Table& t = const_cast<Run&>(run).ws.area(tables::SPEDF.area);
    std::vector<std::string> out;
    std::string buf;
    for (t.go_top(); !t.eof(); t.skip()) {
        const std::string_view line = stored_line(t, buf);
        for (std::string_view p : prefixes) {
            // Offset 1 skips the leading separator, so "I15" matches both "|I150|..." and
            // "|I155|...".
            if (line.substr(1, p.size()) == p) {
                out.emplace_back(line);
                break;
            }
        }
    }
    return out;
}

std::vector<std::string> MonthRun::statuses() const {
    std::vector<std::string> out;
    // Only Status events are kept, in the order the window recorded them.
    for (const auto& ev : win.of_kind(ui::WindowEvent::Kind::Status)) out.push_back(ev.text);
    return out;
}

}  // namespace sped::test
