// The line parser over fuzzed lines: each line of the input (split at LF,
// trimmed as the parse loop trims it) goes through one parser over the
// nine block tables, which are emptied before every input. Besides the
// sanitizers, the parser's contract is checked: a line adds at most one row
// to one block table and at most one error entry, and every stored field
// reads back within its width.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/tables.h"
#include "common/text.h"
#include "fuzz_support.h"
#include "input/line_parser.h"
#include "input/loading.h"
#include "run/error_table.h"
#include "ui/recording/recording_window.h"

namespace {

using namespace sped;

// One block table with its field handles, resolved once: a lookup by name
// per field and line would cost more than the parse it checks.
struct Block {
    table::Table* table = nullptr;
    std::vector<table::Field> fields;  // in the layout's order
};

// The run, its nine block tables and the error table, made once: the parse
// reads nothing of earlier inputs but the tables, which are emptied per
// input. The parser, as in a run, is made once over the open tables; what
// it keeps between lines is its field handles and the block flags, which
// only a later step of the run reads.
struct Fixture {
    ui::RecordingWindow window;
    Run run{window, [] {
                Settings s;
                s.epoch = 1974;
                return s;
            }()};
    std::array<Block, 9> blocks;
    table::Table* errors = nullptr;
    std::optional<input::LineParser> parser;

    Fixture() {
        ABREBLOCO(run);
        create_error_table(run);
        for (char letter : input::kBlockLetters) {
            Block& b = blocks[static_cast<std::size_t>(letter - 'A')];
            b.table = &run.ws.area(tables::block_table(letter).area);
            for (const FieldDef& fd : b.table->def().fields) b.fields.push_back(b.table->field(fd.name));
        }
        errors = &run.ws.area(tables::ARQ_001.area);
        parser.emplace(run);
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

long total_rows(const Fixture& fx) {
    long n = 0;
    for (const Block& b : fx.blocks) n += b.table->count();
    return n;
}

// Reads every field of the current record back.
void read_back(const Block& b) {
    const table::Table& t = *b.table;
    const std::vector<FieldDef>& defs = t.def().fields;
    for (std::size_t i = 0; i < defs.size(); ++i) {
        const FieldDef& fd = defs[i];
        const table::Field f = b.fields[i];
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
    fx.run.st.VTRATA = "F";
    table::Table& errors = *fx.errors;

    input::LineParser& parser = *fx.parser;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    long line_number = 0;
    long rows = 0;
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trim(text.substr(at, end - at));
        at = end + 1;
        ++line_number;

        const long errors_before = errors.count();
        parser.parse(line, line_number);
        const long now = total_rows(fx);
        const long added = now - rows;
        rows = now;
        if (added < 0 || added > 1) fuzz::broken("a line added more than one row");
        if (errors.count() - errors_before > 1) fuzz::broken("a line added more than one error entry");

        if (added == 1 && line.size() >= 2) {
            const Block& b = fx.blocks[static_cast<std::size_t>(line[1] - 'A')];
            b.table->go_to(b.table->count());
            read_back(b);
        }
    }

    // The indexed blocks in their key order, and a seek of each first key.
    for (char letter : std::string_view("EFG")) {
        const Block& b = fx.blocks[static_cast<std::size_t>(letter - 'A')];
        table::Table& t = *b.table;
        for (t.go_top(); !t.eof(); t.skip()) read_back(b);
        t.go_top();
        if (!t.eof()) {
            const table::Field key = t.field(tables::block_table(letter).index_key);
            if (t.field_def(key).type == FieldType::Date) {
                const Date d = t.date(key);
                if (!t.seek(d)) fuzz::broken("the first key of an index is not found");
            } else {
                const std::string k(t.text(key));
                if (!t.seek(k)) fuzz::broken("the first key of an index is not found");
            }
        }
    }

    // Emptied at the end, not the start: an input then frees every byte it
    // took, so the fuzzer's leak check sees as many frees as allocations and
    // has no cause to run the input again.
    for (Block& b : fx.blocks) b.table->zap();
    errors.zap();
    return 0;
}
