#include "fcont/fcont_writer.h"

#include <array>
#include <string>
#include <string_view>

#include "common/tables.h"
#include "common/text.h"
#include "fcont/block_m.h"
#include "fcont/fcont_periods.h"
#include "fcont/fcont_state.h"
#include "records/block9.h"
#include "records/format.h"
#include "records/line_append.h"
#include "records/record.h"

namespace sped {

namespace {

// The record ids of the FCONT file in the order of their 9900 lines; the
// ids it never writes keep the count 0 and get no line.
constexpr std::array<std::string_view, 33> kRecordIds{
    "0000", "0001", "0007", "0990",                                          //
    "I001", "I010", "I030", "I050", "I051", "I052", "I075", "I150", "I155",  //
    "I200", "I250", "I300", "I310", "I350", "I355", "I990",                  //
    "J001", "J005", "J100", "J150", "J900", "J930", "J990",                  //
    "M001", "M020", "M025", "M030", "M990",                                  //
    "9001",
};

std::string trimmed(const table::Table& t, std::string_view field) {
    return std::string(trim(t.text(t.field(field))));
}

// 0000: the period, the first company record and the first book record.
void header_line(Run& run, records::RecordBuilder& rec, Date dap1, Date dap2) {
    const table::Table& company = run.ws.area(tables::BLOCO_A.area);
    const table::Table& book = run.ws.area(tables::BLOCO_D.area);
    const std::string name = upper(trim(company.text(company.field("campo02"))), run.st.code_page());
    ANEXA78(run, rec.build("0000", {"LALU", FRETDATA(dap1), FRETDATA(dap2), name,
                                    trimmed(company, "campo03"),
                                    company.padded(company.field("campo05")),
                                    trimmed(company, "campo06"), trimmed(company, "campo13"),
                                    trimmed(company, "campo07"), trimmed(company, "campo10"),
                                    trimmed(book, "campo08"), "0", "0", "1"}));
}

// I050 for every chart row in account-code order, each followed by its
// I051 when the row has a referential code.
void chart_lines(Run& run, records::RecordBuilder& rec, Date dap1) {
    table::Table& chart = run.ws.area(tables::BLOCO_E.area);
    const table::Field date = chart.field("campo09"), nature = chart.field("campo08"),
                       type = chart.field("campo04"), level = chart.field("campo06"),
                       code = chart.field("campo02"), parent = chart.field("campo05"),
                       desc = chart.field("campo03"), ref = chart.field("campo07");
    const std::string period_start = FRETDATA(dap1);
    for (chart.go_top(); !chart.eof(); chart.skip()) {
        const Date account_date = chart.date(date);
        ANEXA78(run, rec.build("I050", {account_date.empty() ? period_start : FRETDATA(account_date),
                                        trim(chart.text(nature)), trim(chart.text(type)),
                                        trim(chart.text(level)), trim(chart.text(code)),
                                        trim(chart.text(parent)), trim(chart.text(desc))}));
        if (!is_empty(chart.text(ref)))
            ANEXA78(run, rec.build("I051", {"", POEPONTOPR(trim(chart.text(ref)))}));
    }
}

// I075 for every standard history in history-code order.
void history_lines(Run& run, records::RecordBuilder& rec) {
    table::Table& histories = run.ws.area(tables::BLOCO_F.area);
    const table::Field code = histories.field("campo02"), text = histories.field("campo03");
    for (histories.go_top(); !histories.eof(); histories.skip())
        ANEXA78(run, rec.build("I075", {trim(histories.text(code)), trim(histories.text(text))}));
}

// J930 for every signatory, then for every accountant, in record order.
void signatory_lines(Run& run, records::RecordBuilder& rec) {
    const CodePage& cp = run.st.code_page();
    table::Table& signatories = run.ws.area(tables::BLOCO_B.area);
    {
        const table::Field name = signatories.field("campo02"), id = signatories.field("campo03"),
                           qual = signatories.field("campo04");
        for (signatories.go_top(); !signatories.eof(); signatories.skip()) {
            const std::string qualification = signatories.padded(qual);
            ANEXA78(run, rec.build("J930", {upper(trim(signatories.text(name)), cp),
                                            signatories.padded(id),
                                            trim(FQUATEXTO(qualification)), qualification, ""}));
        }
    }
    table::Table& accountants = run.ws.area(tables::BLOCO_C.area);
    const table::Field name = accountants.field("campo02"), cpf = accountants.field("campo03"),
                       qual = accountants.field("campo04"), crc = accountants.field("campo05");
    for (accountants.go_top(); !accountants.eof(); accountants.skip()) {
        const std::string qualification = accountants.padded(qual);
        ANEXA78(run, rec.build("J930", {upper(trim(accountants.text(name)), cp),
                                        accountants.padded(cpf), trim(FQUATEXTO(qualification)),
                                        qualification, trim(accountants.text(crc))}));
    }
}

}  // namespace

void FCONT_1(Run& run) {
    SPED_PROC(run, "FCONT_1");
    const Date dap1 = run.st.DAP1.get("DAP1");
    const Date dap2 = run.st.DAP2.get("DAP2");
    FcontState state;
    {
        const table::Table& book = run.ws.area(tables::BLOCO_D.area);
        state.assessment = book.padded(book.field("campo07"));
    }

    // 1.
    run.ws.select(tables::SPEDF.area);
    run.ws.current().zap();
    run.line_buffers.start(tables::SPEDF.area);  // the file's lines, as bytes

    // 2.
    ESTEXTO(run, "Periodo de " + date_text(dap1).substr(0, 5) + " a " + date_text(dap2));
    ESBARRA(run, 0);

    // 3 to 5.
    records::RecordBuilder rec(run);
    header_line(run, rec, dap1, dap2);
    ANEXA78(run, rec.build("I001", {"0"}));
    chart_lines(run, rec, dap1);
    history_lines(run, rec);

    // 6.
    fcont_periods(run, state);

    // 7. The I350/I355 groups of all periods follow the last I155 line.
    // SPED350 is closed and its rows appended to the line store, taken from
    // the table itself rather than read back from its file; the closed
    // table's file is written as every closed table's is (at once when it
    // is large, else only if the run fails).
    run.ws.select(tables::SPED350.area);
    append_all_lines(run, tables::SPED350, tables::SPEDF);
    run.ws.close_area();

    // 8 to 10.
    block_end_line(run, 'I', 12);
    ANEXA78(run, rec.build("J001", {"0"}));
    signatory_lines(run, rec);
    block_end_line(run, 'J', 10);

    // 11.
    FAZER_REG78(run, state);

    // 12.
    block9_trailer(run, kRecordIds);
    run.ws.select(tables::SPEDF.area);
}

}  // namespace sped
