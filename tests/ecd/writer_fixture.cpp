/*
 * Sets up a Run with the nine block tables A to I, BLOCO_PR and the line stores, with the bar and
 * period filled in. Tests then fill rows with add or balan, run a writer on run, and read back
 * what it stored with lines or lines_of.
 */
#include "ecd/writer_fixture.h"

#include "common/tables.h"
#include "records/line_append.h"
#include "run/line_store.h"

namespace sped::test {

namespace {
// Appends one row and sets each named field; std::visit picks the set overload for the text,
// double or Date held.
void put_row(table::Table& t, Row values) {
    t.append();
    for (const auto& [name, value] : values)
        std::visit([&](const auto& v) { t.set(t.field(name), v); }, value);
}
}  // namespace

WriterRun::WriterRun(Date from, Date to) : run(win, Settings{}) {
    for (char letter = 'A'; letter <= 'I'; ++letter) run.ws.create(tables::block_table(letter));
    run.ws.create(tables::BLOCO_PR);
    create_line_stores(run);
    run.st.VBARRA = "|";
    run.st.DAP1.set(from);
    run.st.DAP2.set(to);
    run.st.MAXREG_G.set(0);
    // The opening and closing history lists start empty here, whereas the FCONT fixture fills them
    // from blocks H and I.
    run.st.HPIMPLANTA.set("");
    run.st.HPENCERRA.set("");
}

void WriterRun::add(char letter, Row values) {
    table::Table& t = run.ws.area(tables::block_table(letter).area);
    put_row(t, values);
    const char code[2] = {letter, 0};
    // Set after put_row, so the block letter overrides any campo01 given in values.
    t.set(t.field("campo01"), std::string_view(code, 1));
}

void WriterRun::balan(std::initializer_list<Row> rows) {
    table::Table& t = run.ws.create(tables::BALAN);
    for (const Row& r : rows) put_row(t, r);
}

std::vector<std::string> WriterRun::lines() {
    std::vector<std::string> out;
    each_stored_line(run, tables::SPEDF, [&](std::string_view line) { out.emplace_back(line); });
    return out;
}

std::vector<std::string> WriterRun::lines_of(std::string_view id) {
    std::vector<std::string> out;
    // Characters 1 to 4 are the record id after the leading bar: "|I150|01012019|" gives "I150".
    for (std::string& l : lines())
        if (l.substr(1, 4) == id) out.push_back(std::move(l));
    return out;
}

}  // namespace sped::test
