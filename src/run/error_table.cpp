#include "run/error_table.h"

#include "common/tables.h"

namespace sped {

void create_error_table(Run& run) {
    SPED_PROC(run, "CRIAERRO");
    table::Table& t = run.ws.create(tables::ARQ_001, true);
    run.error_fields = {t.field("coderro"), t.field("linha"), t.field("descri")};
}

void ANEXAERRO(Run& run, std::string_view code, double line, std::string_view text) {
    SPED_PROC(run, "ANEXAERRO");
    table::Table& t = run.ws.area(2);
    // Only when the error table is the current area does the append move
    // the current record; it is put back afterwards.
    const bool current = run.ws.current_area() == 2;
    const bool at_end = current && t.eof();
    const long recno = current ? t.recno() : 0;

    const ErrorTableFields& f = run.error_fields;
    t.append();
    t.set(f.coderro, code);
    t.set(f.linha, line);
    t.set(f.descri, text);  // the field rule cuts it to 200 bytes
    run.st.VTEMERRO = true;

    if (current) t.go_to(at_end ? t.count() + 1 : recno);
}

}  // namespace sped
