/*
 * Appends the opening lines of the ECD file to the line store: block 0's four records, then the
 * head of block I. Fields come from the current rows of the company table BLOCO_A and the book
 * table BLOCO_D, and from the period DAP1 to DAP2. Each line is built by records::record_line with
 * the run's separator and appended by ANEXA78, so the order of the calls is the order of the lines
 * in the file.
 */
#include "ecd/head_records.h"

#include <string>

#include "common/tables.h"
#include "common/text.h"
#include "records/format.h"
#include "records/line_append.h"
#include "records/record.h"

namespace sped {

namespace {
// A one-character code of the book, or "0" when it is blank.
std::string or_zero(std::string_view stored) {
    // A blank stored code, such as an unset campo08 or campo09 of the book, is written as "0".
    return is_empty(stored) ? std::string("0") : std::string(stored);
}
}  // namespace

void block0_records(Run& run) {
    const std::string_view sep = records::separator(run);
    const table::Table& company = run.ws.area(tables::BLOCO_A.area);
    const table::Table& book = run.ws.area(tables::BLOCO_D.area);
    const CodePage& cp = run.st.code_page();

    // The company name is trimmed and uppercased under the run's code page, the CNPJ and state are
    // kept at their padded field width, and the registration is only trimmed.
    const std::string name = upper(trim(company.text(company.field("campo02"))), cp);
    const std::string cnpj = company.padded(company.field("campo03"));
    const std::string state = company.padded(company.field("campo05"));
    const std::string registration(trim(company.text(company.field("campo06"))));
    const std::string situation = or_zero(book.text(book.field("campo08")));
    // The 0000 flag field is "1" when the company's campo09 holds anything, else "0".
    const bool nire = !is_empty(company.text(company.field("campo09")));
    const std::string purpose = or_zero(book.text(book.field("campo09")));

    // Field order matters: each empty string is a field the record leaves blank, and the dates
    // pass through FRETDATA.
    ANEXA78(run, records::record_line(
                     sep, "0000",
                     {"LECD", FRETDATA(run.st.DAP1.get("DAP1")), FRETDATA(run.st.DAP2.get("DAP2")),
                      name, cnpj, state, registration, "", "", "", situation, nire ? "1" : "0",
                      purpose, "", "0", "0", "", "N", "N", "0", "0", "1"}));
    ANEXA78(run, records::record_line(sep, "0001", {"0"}));
    // 0007 repeats the state code, with an empty second field.
    ANEXA78(run, records::record_line(sep, "0007", {state, ""}));
    // Block 0 always has these four lines.
    ANEXA78(run, records::record_line(sep, "0990", {"4"}));
}

void block_i_head(Run& run, char book_letter) {
    const std::string_view sep = records::separator(run);
    const table::Table& book = run.ws.area(tables::BLOCO_D.area);
    ANEXA78(run, records::record_line(sep, "I001", {"0"}));
    ANEXA78(run, records::record_line(sep, "I010", {std::string(1, book_letter), "8.00"}));
    // The book's campo06 is uppercased under the code page, as the company name is.
    ANEXA78(run, records::record_line(
                     sep, "I030",
                     {"TERMO DE ABERTURA", trim(book.text(book.field("campo05"))),
                      upper(trim(book.text(book.field("campo06"))), run.st.code_page())}));
}

}  // namespace sped
