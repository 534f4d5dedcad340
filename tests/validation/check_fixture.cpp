#include "validation/check_fixture.h"

#include "common/tables.h"
#include "run/error_table.h"

namespace sped::test {

// The members are declared dir, win, run, so the temporary directory and window exist before the
// run is built on them.
CheckRun::CheckRun(std::string_view vtrata) : run(win, Settings{}) {
    for (char letter = 'A'; letter <= 'I'; ++letter) run.ws.create(tables::block_table(letter));
    create_error_table(run);
    run.st.VTRATA = std::string(vtrata);
}

void CheckRun::add(char letter, double line, RowValues values) {
    table::Table& t = run.ws.area(tables::block_table(letter).area);
    t.append();
    const char code[2] = {letter, 0};
    t.set(t.field("campo01"), std::string_view(code, 1));
    t.set(t.field("linha"), line);
    for (const auto& [name, value] : values)
        std::visit([&](const auto& v) { t.set(t.field(name), v); }, value);
}

std::vector<Entry> CheckRun::entries() {
    table::Table& e = run.ws.area(tables::ARQ_001.area);
    const auto code = e.field("coderro");
    const auto line = e.field("linha");
    const auto text = e.field("descri");
    std::vector<Entry> out;
    // The record number is restored afterwards, so reading entries does not move the error table
    // for the code under test.
    const long keep = e.recno();
    for (e.go_top(); !e.eof(); e.skip())
        out.push_back({std::string(e.text(code)), e.number(line), std::string(e.text(text))});
    e.go_to(keep);
    return out;
}

std::vector<int> CheckRun::progress() const {
    std::vector<int> out;
    for (const auto& ev : win.of_kind(ui::WindowEvent::Kind::Progress)) out.push_back(ev.position);
    return out;
}

std::vector<std::string> CheckRun::statuses() const {
    std::vector<std::string> out;
    for (const auto& ev : win.of_kind(ui::WindowEvent::Kind::Status)) out.push_back(ev.text);
    return out;
}

}  // namespace sped::test
