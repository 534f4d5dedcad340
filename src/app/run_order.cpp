#include "app/run_order.h"

#include "common/failure.h"
#include "common/text.h"
#include "input/loading.h"
#include "run/error_table.h"
#include "run/files.h"
#include "run/journal_columns.h"
#include "run/line_store.h"
#include "run/output_file.h"
#include "run/release.h"
#include "run/run_log.h"
#include "summary/summary.h"
#include "table/text_import.h"
#include "validation/checks.h"
#include "validation/error_report.h"

namespace sped {

namespace {

// The export is missing when no file of its name exists, or when the file
// that the import reads (".txt" added to a name without extension) does not.
bool export_missing(const Run& run) {
    return !file_exists(run.st.substitute("&VARQ_I")) ||
           !file_exists(table::import_file_name(run.st.VARQ_I));
}

void call(Run& run, const Writer& writer, const char* which) {
    if (!writer) throw RuntimeFailure(std::string("No ") + which + " writer is set");
    writer(run);
}

void call_writer(Run& run) {
    if (!equals(run.st.VTRATA, "S")) {
        call(run, run.writers.FCONT_1, "FCONT");
        return;
    }
    table::Table& book = run.ws.area(14);
    std::string_view type = book.text(book.field("campo04"));
    if (equals(type, "G")) {
        call(run, run.writers.G_FFAZSPED, "ECD");
    } else if (equals(type, "B") || equals(type, "T")) {
        call(run, run.writers.B_FFAZSPED, "ECD");
    } else {
        // The checks refuse every other book type; an empty output file
        // must never stand for a successful run.
        throw RuntimeFailure("Book type \"" + std::string(type) + "\" has no ECD writer");
    }
}

}  // namespace

std::string history_code_list(Run& run, int area) {
    table::Table& t = run.ws.area(area);
    const table::Field code = t.field("campo02");
    std::string list;
    for (t.go_top(); !t.eof(); t.skip()) {
        list += trim(t.text(code));
        list += "**";
    }
    return list;
}

void FINICIA(Run& run) {
    SPED_PROC(run, "FINICIA");

    // 1.
    run.st.VTEMERRO = false;

    // 2. Missing export.
    if (export_missing(run)) {
        run.win.message_box(ui::MessageKind::Information, "Information",
                            "Arquivo " + run.st.VARQ_I +
                                run.win.oem_to_ansi(" N\x84o Disponivel"));
        release_all_windows(run);
    }

    // 3 to 6. Import, block tables, error table, parse.
    raw_import(run);
    ABREBLOCO(run);
    create_error_table(run);
    VERIST000(run);
    // An ECD's writer walks the journal by date: the order is worked out
    // beside the checks.
    if (equals(run.st.VTRATA, "S") && run.journal.columns) run.journal.columns->order_ahead();

    // 7. The checks, in letter order; none stops the run.
    VERIFICA_A(run);
    VERIFICA_B(run);
    VERIFICA_C(run);
    VERIFICA_D(run);
    VERIFICA_E(run);
    VERIFICA_F(run);
    VERIFICA_G(run);
    VERIFICA_H(run);
    VERIFICA_I(run);

    // 8. Failed run.
    if (run.st.VTEMERRO) {
        write_run_log(run);
        if (part_of(run.st.VDESTINO, "VT")) SPMOSTRA(run);
        release_all_windows(run);
    }

    // 9. Company and book on their first records.
    run.ws.area(11).go_top();
    run.ws.area(14).go_top();

    // 10. History-code lists.
    run.st.HPIMPLANTA.set(history_code_list(run, 18));
    run.st.HPENCERRA.set(history_code_list(run, 19));

    // 11 to 13.
    create_line_stores(run);
    run.st.VBARRA = "|";
    const bool ecd = equals(run.st.VTRATA, "S");
    run.win.set_mode_label(run.win.oem_to_ansi(ecd ? "Sped Contab\xA1l" : "Fcont"));

    // 14 to 16.
    call_writer(run);
    write_output_file(run);
    if (equals(run.st.VDESTINO, "T")) SP_09(run);

    // 17.
    release_all_windows(run);
}

}  // namespace sped
