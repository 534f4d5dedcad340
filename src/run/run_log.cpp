/*
 * Writes the failed run's log from the error table in area 2: a header, then one line per row
 * built by append_run_log_line, committed as one whole file.
 */
#include "run/run_log.h"

#include "common/number.h"
#include "common/text.h"
#include "table/atomic_file.h"

namespace sped {

namespace {
constexpr std::string_view kHeader = "Linha             Detalhe do Erro\r\n";
}

void append_run_log_line(std::string& out, double linha, std::string_view descri) {
    // Where this entry starts, so a too-wide number can be cut back without touching earlier text
    // in out.
    const std::size_t start = out.size();
    append_num_text(out, linha, 6, 0);
    // A leading '*' is taken as width 6 overflowing; the number is then rewritten at width 20 and
    // trimmed.
    if (out[start] == '*') {
        // More than six digits: the number is kept whole.
        out.resize(start);
        out += trim(num_text(linha, 20, 0));
    }
    out += "  ";
    out += trim(descri);
}

void write_run_log(Run& run) {
    SPED_PROC(run, "GRAVALOG");
    table::AtomicFile file(run.st.substitute("&VARQ_ERRO"), table::Durability::Durable);
    run.ws.select(2);
    table::Table& t = run.ws.current();
    t.go_top();
    file.write(kHeader);
    const ErrorTableFields& f = run.error_fields;
    std::string line;
    while (!t.eof()) {
        line.clear();
        append_run_log_line(line, t.number(f.linha), t.text(f.descri));
        line += "\r\n";
        t.skip();
        file.write(line);
    }
    file.commit();
}

}  // namespace sped
