/*
 * Builds the opening term I030 and the closing term J900 with the file's line count and puts them
 * in place of the placeholders in the SPEDF line store. Both records read the current rows of
 * BLOCO_A and BLOCO_D, so those rows must be the file's company and book when line_count_fixup
 * runs.
 */
#include "ecd/line_count_fixup.h"

#include "common/failure.h"
#include "common/tables.h"
#include "common/text.h"
#include "records/block9.h"
#include "records/format.h"
#include "records/line_append.h"
#include "records/record.h"

namespace sped {

std::string opening_term(Run& run, long lines) {
    const table::Table& company = run.ws.area(tables::BLOCO_A.area);
    const table::Table& book = run.ws.area(tables::BLOCO_D.area);
    const CodePage& cp = run.st.code_page();
    // Company texts are trimmed, and the name and book description are also upper-cased with the
    // run's code page.
    const auto company_text = [&](const char* name) { return trim(company.text(company.field(name))); };
    return records::record_line(
        records::separator(run), "I030",
        {"TERMO DE ABERTURA", trim(book.text(book.field("campo05"))),
         upper(trim(book.text(book.field("campo06"))), cp), count_text(lines, 6),
         upper(company_text("campo02"), cp), company_text("campo09"), company_text("campo03"),
         FRETDATA(company.date(company.field("campo11"))), FRETDATA(company.date(company.field("campo12"))),
         company_text("campo04"), FRETDATA(book.date(book.field("campo11")))});
}

std::string closing_term(Run& run, long lines) {
    const table::Table& company = run.ws.area(tables::BLOCO_A.area);
    const table::Table& book = run.ws.area(tables::BLOCO_D.area);
    const CodePage& cp = run.st.code_page();
    // J900 takes its period from DAP1 and DAP2, whereas I030 takes its two dates from the company
    // row.
    return records::record_line(
        records::separator(run), "J900",
        {"TERMO DE ENCERRAMENTO", trim(book.text(book.field("campo05"))),
         upper(trim(book.text(book.field("campo06"))), cp),
         upper(trim(company.text(company.field("campo02"))), cp), count_text(lines, 12),
         FRETDATA(run.st.DAP1.get("DAP1")), FRETDATA(run.st.DAP2.get("DAP2"))});
}

void line_count_fixup(Run& run, long lines) {
    // The writer always stores both placeholders.
    if (!replace_first_line(run, tables::SPEDF, "I030", opening_term(run, lines)))
        throw RuntimeFailure("The line store holds no I030 line");
    // A missing I030 throws before J900 is looked at, so the J900 placeholder then stays as it
    // was.
    if (!replace_first_line(run, tables::SPEDF, "J900", closing_term(run, lines)))
        throw RuntimeFailure("The line store holds no J900 line");
}

}  // namespace sped
