/*
 * Routes line appends, walks, counts and replacements to one of two stores. When run.line_buffers
 * holds a buffer for the table's area, the work goes to that buffer. Otherwise it goes to the
 * table open in that work area, with each line split into three 200-character fields.
 */
#include "records/line_append.h"

#include "common/tables.h"

namespace sped {

namespace {
// Every line table has the fields campo1, campo2 and campo3, in this order.
constexpr table::Field kPart[3] = {{0}, {1}, {2}};
// Part i covers characters i * 200 + 1 to (i + 1) * 200 of the line.
constexpr std::size_t kPartWidth = 200;

// A line too short for the part gives the empty text, and a part near the end is shorter. For
// example, a 450-character line gives part 2 as its last 50 characters.
std::string_view part(std::string_view line, int i) {
    const std::size_t start = static_cast<std::size_t>(i) * kPartWidth;
    if (start >= line.size()) return {};
    return line.substr(start, kPartWidth);
}
}  // namespace

// A registered buffer takes every append, so the table gets no row while it exists.
void append_line(Run& run, const TableDef& target, std::string_view line) {
    if (LineBuffer* b = run.line_buffers.of(target.area)) {
        b->append(line);
        return;
    }
    append_row(run.ws.area(target.area), line);
}

void replace_line(table::Table& t, std::string_view line) {
    // The cut comes before the split, so no part goes past kMaxLine.
    if (line.size() > kMaxLine) line = line.substr(0, kMaxLine);
    for (int i = 0; i < 3; ++i) t.set(kPart[i], part(line, i));
}

std::string_view stored_line(const table::Table& t, std::string& buf) { return t.joined_text(buf); }

// From a table, the id of every line is looked up linearly among the ids met so far, which keeps
// the first-met order.
std::vector<std::pair<std::string, long>> record_counts(Run& run, const TableDef& lines) {
    std::vector<std::pair<std::string, long>> counts;
    if (const LineBuffer* b = run.line_buffers.of(lines.area)) {
        b->each_id([&](std::string_view id, long n) { counts.emplace_back(id, n); });
        return counts;
    }
    each_stored_line(run, lines, [&](std::string_view line) {
        const std::string_view id = record_id(line);
        for (auto& [known, n] : counts) {
            if (known == id) {
                ++n;
                return;
            }
        }
        counts.emplace_back(id, 1);
    });
    return counts;
}

bool replace_first_line(Run& run, const TableDef& lines, std::string_view id, std::string_view line) {
    if (LineBuffer* b = run.line_buffers.of(lines.area)) {
        const long at = b->first_of(id);
        if (at < 0) return false;
        b->replace(at, line);
        return true;
    }
    table::Table& store = run.ws.area(lines.area);
    const table::Field campo1 = kPart[0];
    // The ids are matched on the text of campo1 from its second character on, past the leading
    // "|". For example, "|0000|..." matches "0000". The current record stays on the replaced row,
    // or at end of file when no line matches.
    for (store.go_to(1); !store.eof(); store.skip()) {
        const std::string_view first = store.text(campo1);
        if (first.size() >= 2 && first.substr(1, 4) == id) {
            replace_line(store, line);
            return true;
        }
    }
    return false;
}

// There are four cases: table to table imports the rows, table to buffer appends each stored line,
// buffer to buffer hands over the lines, and buffer to table appends one row per line.
void append_all_lines(Run& run, const TableDef& from, const TableDef& to) {
    LineBuffer* source = run.line_buffers.of(from.area);
    if (!source) {
        if (LineBuffer* target = run.line_buffers.of(to.area)) {
            each_stored_line(run, from, [&](std::string_view line) { target->append(line); });
            return;
        }
        run.ws.area(to.area).import_rows(run.ws.area(from.area));
        return;
    }
    if (LineBuffer* target = run.line_buffers.of(to.area)) {
        target->take(*source);
        return;
    }
    table::Table& t = run.ws.area(to.area);
    source->each([&](std::string_view line) { append_row(t, line); });
}

// Each wrapper only fixes which line table receives the line.
void ANEXA78(Run& run, std::string_view line) { append_line(run, tables::SPEDF, line); }
void ANEXAI_150(Run& run, std::string_view line) { append_line(run, tables::SPI_150, line); }
void ANEXAI_200(Run& run, std::string_view line) { append_line(run, tables::SPI_200, line); }
void ANEXAI_300(Run& run, std::string_view line) { append_line(run, tables::SPI_300, line); }
void ANEXA350(Run& run, std::string_view line) { append_line(run, tables::SPED350, line); }

}  // namespace sped
