// The line parser over fuzzed lines: each line of the input (split at LF,
// trimmed as the parse loop trims it) goes through one parser over the
// nine block tables, which are emptied before every input. Besides the
// sanitizers, the parser's contract is checked: a line adds at most one row
// to one block table and at most one error entry, and every stored field
// reads back within its width.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/tables.h"
#include "common/text.h"
#include "fuzz_support.h"
#include "input/line_parser.h"
#include "input/loading.h"
#include "run/error_table.h"
#include "ui/recording/recording_window.h"

namespace {

using namespace sped;

struct Fixture {
    ui::RecordingWindow window;
    Run run{window, [] {
                Settings s;
                s.epoch = 1974;
                return s;
            }()};
    Fixture() {
        ABREBLOCO(run);
        create_error_table(run);
    }
};

// Made once, in the working folder, and never closed: closing would write
// the tables' files into whatever folder is current at exit. Parsing
// touches no file, so the inputs need no working folder of their own.
Fixture& fixture() {
    static Fixture* f = [] {
        const fuzz::InWorkingFolder in_work;
        return new Fixture;
    }();
    return *f;
}

long total_rows(Run& run) {
    long n = 0;
    for (char letter : input::kBlockLetters) n += run.ws.area(tables::block_table(letter).area).count();
    return n;
}

// Reads every field of the current record back.
void read_back(table::Table& t) {
    for (const FieldDef& fd : t.def().fields) {
        const table::Field f = t.field(fd.name);
        switch (fd.type) {
            case FieldType::Text:
                if (t.text(f).size() > static_cast<std::size_t>(fd.width))
                    fuzz::broken("a text wider than its field: " + std::string(fd.name));
                break;
            case FieldType::Number:
                if (!std::isfinite(t.number(f))) fuzz::broken("a number that is not finite");
                break;
            case FieldType::Date:
                (void)t.date(f);
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fixture& fx = fixture();
    Run& run = fx.run;
    for (char letter : input::kBlockLetters) run.ws.area(tables::block_table(letter).area).zap();
    table::Table& errors = run.ws.area(tables::ARQ_001.area);
    errors.zap();
    run.st.VTRATA = "F";

    input::LineParser parser(run);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    long line_number = 0;
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trim(text.substr(at, end - at));
        at = end + 1;
        ++line_number;

        const long rows_before = total_rows(run);
        const long errors_before = errors.count();
        parser.parse(line, line_number);
        const long added = total_rows(run) - rows_before;
        if (added < 0 || added > 1) fuzz::broken("a line added more than one row");
        if (errors.count() - errors_before > 1) fuzz::broken("a line added more than one error entry");

        if (added == 1 && line.size() >= 2) {
            table::Table& t = run.ws.area(tables::block_table(line[1]).area);
            t.go_to(t.count());
            read_back(t);
        }
    }

    // The indexed blocks in their key order, and a seek of each first key.
    for (char letter : std::string_view("EFG")) {
        table::Table& t = run.ws.area(tables::block_table(letter).area);
        for (t.go_top(); !t.eof(); t.skip()) read_back(t);
        t.go_top();
        if (!t.eof()) {
            const TableDef& def = tables::block_table(letter);
            const table::Field key = t.field(def.index_key);
            if (t.field_def(key).type == FieldType::Date) {
                const Date d = t.date(key);
                if (!t.seek(d)) fuzz::broken("the first key of an index is not found");
            } else {
                const std::string k(t.text(key));
                if (!t.seek(k)) fuzz::broken("the first key of an index is not found");
            }
        }
    }
    return 0;
}
