#include "records/line_append.h"

#include "common/tables.h"

namespace sped {

namespace {
// Every line table has the fields campo1, campo2 and campo3, in this order.
constexpr table::Field kPart[3] = {{0}, {1}, {2}};
constexpr std::size_t kPartWidth = 200;

std::string_view part(std::string_view line, int i) {
    const std::size_t start = static_cast<std::size_t>(i) * kPartWidth;
    if (start >= line.size()) return {};
    return line.substr(start, kPartWidth);
}
}  // namespace

void append_line(Run& run, const TableDef& target, std::string_view line) {
    table::Table& t = run.ws.area(target.area);
    if (line.size() > kMaxLine) line = line.substr(0, kMaxLine);
    t.begin_row();
    for (int i = 0; i < 3; ++i) {
        std::string_view p = part(line, i);
        if (!p.empty()) t.put(kPart[i], p);
    }
    t.end_row();
}

void replace_line(table::Table& t, std::string_view line) {
    if (line.size() > kMaxLine) line = line.substr(0, kMaxLine);
    for (int i = 0; i < 3; ++i) t.set(kPart[i], part(line, i));
}

std::string_view stored_line(const table::Table& t, std::string& buf) { return t.joined_text(buf); }

void ANEXA78(Run& run, std::string_view line) { append_line(run, tables::SPEDF, line); }
void ANEXAI_150(Run& run, std::string_view line) { append_line(run, tables::SPI_150, line); }
void ANEXAI_200(Run& run, std::string_view line) { append_line(run, tables::SPI_200, line); }
void ANEXAI_300(Run& run, std::string_view line) { append_line(run, tables::SPI_300, line); }
void ANEXA350(Run& run, std::string_view line) { append_line(run, tables::SPED350, line); }

}  // namespace sped
