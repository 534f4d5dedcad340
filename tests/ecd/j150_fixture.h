#pragma once
// A run ready for the income statement: the chart, the journal, the
// referential chart and the line store created empty in a fresh working
// directory, the book period 2019, the separator "|" and the history codes
// "901" (opening), "902" (closing) and "903" (both). Rows are added by
// helpers; lines() runs the statement and gives the stored lines.
#include <string>
#include <string_view>
#include <vector>

#include "common/date.h"
#include "common/tables.h"
#include "ecd/income_statement.h"
#include "records/line_append.h"
#include "run/line_store.h"
#include "support/test_support.h"
#include "ui/recording/recording_window.h"

namespace sped::test {

inline Date day(int year, int month, int d) { return Date::from_ymd(year, month, d); }

class J150Run {
public:
    J150Run() {
        for (const TableDef* def : {&tables::BLOCO_E, &tables::BLOCO_G, &tables::BLOCO_PR})
            run.ws.create(*def);
        create_line_stores(run);
        run.st.VBARRA = "|";
        run.st.DAP1.set(day(2019, 1, 1));
        run.st.DAP2.set(day(2019, 12, 31));
        run.st.HPIMPLANTA.set("901**903**");
        run.st.HPENCERRA.set("902**903**");
    }

    // A chart row: analytic account with its raw referential code.
    void account(std::string_view code, std::string_view referential) {
        table::Table& e = run.ws.area(tables::BLOCO_E.area);
        e.append();
        e.set(e.field("campo01"), "E");
        e.set(e.field("campo02"), code);
        e.set(e.field("campo03"), "Conta de resultado");
        e.set(e.field("campo04"), "A");
        e.set(e.field("campo06"), "4");
        e.set(e.field("campo07"), referential);
        e.set(e.field("campo08"), "04");
        e.set(e.field("linha"), static_cast<double>(e.recno()));
    }

    // A referential chart row: its dotted code and statement item code.
    void referential(std::string_view dotted, std::string_view fdemos) {
        table::Table& pr = run.ws.area(tables::BLOCO_PR.area);
        pr.append();
        pr.set(pr.field("prconta"), dotted);
        pr.set(pr.field("prdescri"), "Referencial");
        pr.set(pr.field("fdemos"), fdemos);
    }

    // An account whose referential code carries the item code: the raw
    // codes 30001, 30002 ... dotted as 3.00.01, 3.00.02 ...
    void item_account(std::string_view code, std::string_view item) {
        ++refs_;
        const std::string n = std::to_string(refs_);
        const std::string digits = std::string(4 - n.size(), '0') + n;
        account(code, "3" + digits);
        referential("3." + digits.substr(0, 2) + "." + digits.substr(2), item);
    }

    // A journal line; an empty account leaves that side out.
    void entry(std::string_view debit, std::string_view credit, double amount,
               Date date = day(2019, 6, 15), std::string_view history = "100") {
        table::Table& g = run.ws.area(tables::BLOCO_G.area);
        g.append();
        g.set(g.field("campo01"), "G");
        g.set(g.field("campo02"), static_cast<double>(g.recno()));
        g.set(g.field("campo03"), date);
        g.set(g.field("data"), date);
        g.set(g.field("campo04"), debit);
        g.set(g.field("campo05"), credit);
        g.set(g.field("campo06"), history);
        g.set(g.field("campo07"), amount);
        g.set(g.field("linha"), static_cast<double>(g.recno()));
    }
    void debit(std::string_view account, double amount) { entry(account, "", amount); }
    void credit(std::string_view account, double amount) { entry("", account, amount); }

    // Runs the statement and gives the lines of the line store.
    std::vector<std::string> lines() {
        FAZERJ150(run);
        table::Table& store = run.ws.area(tables::SPEDF.area);
        std::vector<std::string> out;
        std::string buf;
        for (store.go_top(); !store.eof(); store.skip())
            out.emplace_back(stored_line(store, buf));
        return out;
    }

    TempDir dir;
    ui::RecordingWindow win;
    Run run{win, Settings{}};

private:
    int refs_ = 0;
};

}  // namespace sped::test
