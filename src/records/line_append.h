#pragma once
// The line appends: one output line into a line table (the line store, the
// FCONT result store or a month line buffer) as one row, characters 1-200,
// 201-400 and 401-600 in campo1 to campo3; characters from the 601st on
// are dropped. The caller's current work area and its current record stay
// as they were; the appended row becomes the target table's current record.
//
// While a writer holds a line table's lines in a buffer (run.line_buffers),
// the appends, the walks and the replacement below go to the buffer; the
// table then stays empty until a runtime failure hands it the lines.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/table_def.h"
#include "run/line_buffer.h"
#include "run/run.h"

namespace sped {

// Appends to the line table of that declaration, open in its area.
void append_line(Run& run, const TableDef& target, std::string_view line);

void ANEXA78(Run& run, std::string_view line);     // the line store SPEDF
void ANEXAI_150(Run& run, std::string_view line);  // SPI_150: I150, I151, I155
void ANEXAI_200(Run& run, std::string_view line);  // SPI_200: I200, I250
void ANEXAI_300(Run& run, std::string_view line);  // SPI_300: I300, I310
void ANEXA350(Run& run, std::string_view line);    // the FCONT result store SPED350

// Replaces the text of the current row of a line table in the same way.
void replace_line(table::Table& t, std::string_view line);

// The stored line of the current row of a line table: its three fields
// joined, trailing blanks dropped; buf is scratch space.
std::string_view stored_line(const table::Table& t, std::string& buf);

// Calls f(stored line) for every line of the line table, in order.
template <class F>
void each_stored_line(Run& run, const TableDef& lines, F&& f) {
    if (const LineBuffer* b = run.line_buffers.of(lines.area)) {
        b->each(f);
        return;
    }
    table::Table& t = run.ws.area(lines.area);
    std::string buf;
    for (long r = 1; r <= t.count(); ++r) {
        t.go_to(r);
        f(stored_line(t, buf));
    }
}

// The record ids of the line table's lines (see record_id), in the order
// first met, each with the number of lines that carry it.
std::vector<std::pair<std::string, long>> record_counts(Run& run, const TableDef& lines);

// Replaces the first line, from the top, whose record id is id; false when
// no line has it.
bool replace_first_line(Run& run, const TableDef& lines, std::string_view id, std::string_view line);

// Appends every line of the line table `from` to the line table `to`, in order.
void append_all_lines(Run& run, const TableDef& from, const TableDef& to);

}  // namespace sped
