// VERIST000: every raw line through the line parser, then the missing blocks.
#include <string>

#include "common/number.h"
#include "common/text.h"
#include "input/line_parser.h"
#include "input/loading.h"
#include "run/error_table.h"

namespace sped {

namespace {

// The raw row's three fields joined as the full 600 bytes would be, into a
// reused buffer. The engine keeps texts without trailing blanks, so a field
// is padded only when a later field holds bytes.
void join_row(const table::Table& arq, const table::Field (&fields)[3], const int (&widths)[3],
              std::string& out) {
    out.clear();
    int last = 2;
    while (last > 0 && arq.text(fields[last]).empty()) --last;
    for (int i = 0; i <= last; ++i) {
        const std::string_view part = arq.text(fields[i]);
        out.append(part);
        if (i < last) out.append(static_cast<std::size_t>(widths[i]) - part.size(), ' ');
    }
}

}  // namespace

void VERIST000(Run& run) {
    SPED_PROC(run, "VERIST000");
    input::LineParser parser(run);  // the block flags VTEMA to VTEMI start false

    run.ws.select(1);
    table::Table& arq = run.ws.current();
    const table::Field fields[3] = {arq.field("campo1"), arq.field("campo2"), arq.field("campo3")};
    const int widths[3] = {arq.field_def(fields[0]).width, arq.field_def(fields[1]).width,
                           arq.field_def(fields[2]).width};
    const double n = static_cast<double>(arq.count());
    arq.go_top();
    ESBARRA(run, 0);

    std::string joined;
    joined.reserve(static_cast<std::size_t>(widths[0] + widths[1] + widths[2]));
    for (long k = 1; !arq.eof(); ++k) {
        ESBARRA(run, static_cast<int>(whole_part(static_cast<double>(k) / n * 100)));
        join_row(arq, fields, widths, joined);
        parser.parse(trim(joined), arq.recno());
        arq.skip();
    }

    for (char letter : input::kBlockLetters) {
        if (parser.stored(letter)) continue;
        std::string text = "Falta o Bloco ";
        text += letter;
        ANEXAERRO(run, "003", 0, text);
    }
}

}  // namespace sped
