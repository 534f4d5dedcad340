/*
 * Builds a test run on a recording window with settings that push loading through its helper
 * threads and look-ahead, then loads an export by running raw_import, ABREBLOCO,
 * create_error_table and VERIST000 in that order. The readers walk the error table or a block
 * table from the top and render each cell as text by its field type.
 */
#include "load_fixture.h"

#include "common/number.h"
#include "common/text.h"
#include "input/loading.h"
#include "run/error_table.h"

namespace sped::test {

namespace {
Settings test_settings() {
    Settings s;
    s.epoch = 1974;  // a run in 2024
    // Every load goes through the helper threads of the import and the
    // parse, which must store what a walk on one thread stores.
    s.helpers_from_bytes = 1;
    s.helpers_from_lines = 1;
    // With 1 the look-ahead applies from the first line; the tests turn it off by setting this to
    // the largest size_t.
    s.ahead_from_lines = 1;
    return s;
}

std::string cell_text(const table::Table& t, table::Field f) {
    const FieldDef& fd = t.field_def(f);
    switch (fd.type) {
        case FieldType::Text: return std::string(t.text(f));
        case FieldType::Date: return t.date(f).empty() ? std::string() : date_text(t.date(f));
        case FieldType::Number:
            return std::string(trim(num_text(t.number(f), fd.width, fd.decimals)));
    }
    return {};
}
}  // namespace

LoadFixture::LoadFixture() : run(window, test_settings()) {}

void LoadFixture::load(std::string_view bytes, const std::string& name) {
    write_file(dir.path() / name, bytes);
    run.st.VARQ_I = name;
    raw_import(run);
    ABREBLOCO(run);
    create_error_table(run);
    VERIST000(run);
}

std::vector<Entry> LoadFixture::entries() const {
    std::vector<Entry> out;
    // The const_cast is needed because walking the table moves its current record, so the table is
    // left at its end afterwards.
    table::Table& t = const_cast<Run&>(run).ws.area(tables::ARQ_001.area);
    const table::Field code = t.field("coderro"), line = t.field("linha"), text = t.field("descri");
    for (t.go_top(); !t.eof(); t.skip())
        out.push_back({std::string(t.text(code)), static_cast<long>(t.number(line)),
                       std::string(t.text(text))});
    return out;
}

std::vector<Entry> LoadFixture::entries_but_missing() const {
    std::vector<Entry> out;
    // entries() returns a fresh vector, so its elements can be moved out.
    for (Entry& e : entries())
        if (e.code != "003") out.push_back(std::move(e));
    return out;
}

table::Table& LoadFixture::block(char letter) {
    const TableDef& def = letter == 'P' ? tables::BLOCO_PR : tables::block_table(letter);
    return run.ws.area(def.area);
}

std::string LoadFixture::cell(char letter, long recno, std::string_view field) {
    table::Table& t = block(letter);
    // Moves the table's current record, which stays there after the call.
    t.go_to(recno);
    return cell_text(t, t.field(field));
}

std::vector<std::string> LoadFixture::column(char letter, std::string_view field) {
    table::Table& t = block(letter);
    const table::Field f = t.field(field);
    std::vector<std::string> out;
    for (t.go_top(); !t.eof(); t.skip()) out.push_back(cell_text(t, f));
    return out;
}

}  // namespace sped::test
