// VERIST000: every raw line through the line parser, then the missing blocks.
#include <string>

#include "common/number.h"
#include "common/text.h"
#include "input/line_parser.h"
#include "input/loading.h"
#include "run/error_table.h"

namespace sped {

void VERIST000(Run& run) {
    SPED_PROC(run, "VERIST000");
    input::LineParser parser(run);  // the block flags VTEMA to VTEMI start false

    run.ws.select(1);
    table::Table& arq = run.ws.current();
    const double n = static_cast<double>(arq.count());
    arq.go_top();
    ESBARRA(run, 0);

    // campo1, campo2 and campo3 joined as the full 600 bytes would be: the
    // row's bytes as stored when the line needs no padding inside.
    // ESBARRA is called only when the bar's position changes; it would not
    // draw an equal position again.
    std::string joined;
    int bar = 0;
    for (long k = 1; !arq.eof(); ++k) {
        const int position = static_cast<int>(whole_part(static_cast<double>(k) / n * 100));
        if (position != bar) ESBARRA(run, bar = position);
        parser.parse(trim(arq.joined_text(joined)), arq.recno());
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
