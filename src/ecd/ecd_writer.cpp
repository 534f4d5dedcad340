#include "ecd/ecd_writer.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "common/date.h"
#include "common/tables.h"
#include "ecd/balan_chart.h"
#include "ecd/period_legs.h"
#include "ecd/block_j.h"
#include "ecd/chart_records.h"
#include "ecd/head_records.h"
#include "ecd/income_statement.h"
#include "ecd/line_count_fixup.h"
#include "ecd/month_loop.h"
#include "ecd/results_before_closing.h"
#include "ecd/trial_balance.h"
#include "ecd/writer_state.h"
#include "records/block9.h"
#include "records/line_append.h"

namespace sped {

namespace {

// The record ids each writer counts in block 9, in the order of their 9900
// lines.
constexpr std::array<std::string_view, 26> kBookGIds = {
    "0000", "0001", "0007", "0990", "I001", "I010", "I030", "I050", "I051",
    "I052", "I075", "I150", "I155", "I200", "I250", "I350", "I355", "I990",
    "J001", "J005", "J100", "J150", "J900", "J930", "J990", "9001"};
constexpr std::array<std::string_view, 31> kBookBIds = {
    "0000", "0001", "0007", "0150", "0300", "0990", "I001", "I010", "I030", "I050", "I051",
    "I052", "I075", "I150", "I151", "I155", "I200", "I250", "I300", "I310", "I350", "I355",
    "I990", "J001", "J005", "J100", "J150", "J900", "J930", "J990", "9001"};

// Where the two writers differ; everything else is one skeleton.
struct EcdBook {
    const char* name;
    char letter;                        // I010
    void (*trial_balance)(Run&);        // the period's trial balance before the chart
    ReferentialLines referential;       // I051
    bool history_table;                 // I075
    void (*month_loop)(Run&);           // the month records
    BalanceSheetRows balance_sheet;     // J100
    std::span<const std::string_view> ids;  // block 9
};

constexpr EcdBook kBookG{"G_FFAZSPED", 'G', G_FAZBAL78, ReferentialLines::EveryRow, true,
                         G_REGISTROI, BalanceSheetRows::FinalOrOpeningBalance, kBookGIds};
constexpr EcdBook kBookB{"B_FFAZSPED", 'B', B_FAZBAL78, ReferentialLines::UnseenCodeOnly, false,
                         B_REGISTROI, BalanceSheetRows::FinalBalance, kBookBIds};

void write_ecd(Run& run, const EcdBook& book) {
    EcdWriterState state;
    const RunScoped<BalanChart> copied_chart(run, &Run::balan_chart);
    const RunScoped<PeriodLegs> period_legs(run, &Run::period_legs, run);

    // 1. Start.
    run.ws.area(tables::SPEDF.area).zap();
    // The file's lines and, from the month loop on, its two buffers.
    run.line_buffers.expect(3);
    run.line_buffers.start(tables::SPEDF.area);  // the file's lines, as bytes
    const std::string from = date_text(run.st.DAP1.get("DAP1"));
    ESTEXTO(run, "Periodo de " + from.substr(0, 5) + " a " + date_text(run.st.DAP2.get("DAP2")));
    ESBARRA(run, 0);

    // 2 to 8. Block 0 and the head of block I.
    block0_records(run);
    block_i_head(run, book.letter);

    // 9 to 12. The period's trial balance, the mask, the chart, the histories.
    book.trial_balance(run);
    account_mask(run, state);
    chart_records(run, state, book.referential);
    if (book.history_table) history_records(run);

    // 13 to 15. The month records, the results before closing, the end of block I.
    book.month_loop(run);
    FREGI355(run);
    block_end_line(run, 'I', 12);

    // 16 to 20. Block J: head, balance sheet over a fresh trial balance, income statement.
    block_j_head(run);
    B_FAZBAL78(run);
    balance_sheet_records(run, state, book.balance_sheet);
    FAZERJ150(run);

    // 21 to 23. The closing-term placeholder, the signatories, the end of block J.
    ANEXA78(run, closing_term(run, 0));
    signatory_records(run, state);
    block_end_line(run, 'J', 5);

    // 24. Block 9, then both terms with the file's line count.
    const long lines = block9_trailer(run, book.ids);
    line_count_fixup(run, lines);
}

}  // namespace

void G_FFAZSPED(Run& run) {
    SPED_PROC(run, kBookG.name);
    write_ecd(run, kBookG);
}

void B_FFAZSPED(Run& run) {
    SPED_PROC(run, kBookB.name);
    write_ecd(run, kBookB);
}

}  // namespace sped
