#include "ecd/chart_records.h"

#include <string>

#include "common/picture.h"
#include "common/tables.h"
#include "common/text.h"
#include "ecd/journal_posting.h"
#include "records/format.h"
#include "records/line_append.h"
#include "records/record.h"

namespace sped {

void account_mask(Run& run, EcdWriterState& state) {
    table::Table& balan = run.ws.area(tables::BALAN.area);
    const table::Field conta = balan.field("conta");
    // A missing row leaves its length at zero. Example: first codes "1", "11", "11001" give
    // lengths 1, 2, 5, so VTCONTA is 5 and VMASCRED is "9.9.999".
    long length[3] = {0, 0, 0};
    balan.go_top();
    for (long& n : length) {
        if (balan.eof()) break;
        n = static_cast<long>(trim(balan.text(conta)).size());
        balan.skip();
    }
    state.VTCONTA = length[2];
    state.VMASCRED = replicate("9", length[0]) + "." + replicate("9", length[1] - length[0]) + "." +
                     replicate("9", length[2] - length[1]);
}

void chart_records(Run& run, EcdWriterState& state, ReferentialLines referential) {
    table::Table& balan = run.ws.area(tables::BALAN.area);
    const BalanFields f(balan);

    records::RecordBuilder line(run);
    const std::string start = FRETDATA(run.st.DAP1.get("DAP1"));
    // The I052 picture is the account mask, as text substitution gives it.
    const ScopedText mask_name(run.st, "VMASCRED", state.VMASCRED);
    // The picture is read once, before the walk, and serves every I052 line.
    const std::string mask = run.st.substitute("&VMASCRED");
    std::string target;
    // Every row's referential code, at most, joins the text.
    if (referential == ReferentialLines::UnseenCodeOnly)
        state.VTEXTOPR.reserve(static_cast<std::size_t>(balan.count()) * balan.field_def(f.prconta).width);

    for (balan.go_top(); !balan.eof(); balan.skip()) {
        const bool described = trim(balan.text(f.desc)).size() > 1;

        // (i) I050.
        if (described) {
            // An account without its own start date takes the first day of the period, DAP1.
            const std::string since = is_empty(balan.text(f.prinicio)) ? start : balan.padded(f.prinicio);
            ANEXA78(run, line.build("I050", {since, trim(balan.text(f.prnatu)), balan.padded(f.tipo),
                                             balan.padded(f.nivel), trim(balan.text(f.conta)),
                                             trim(balan.text(f.contapai)), trim(balan.text(f.desc))}));
        }

        // (ii) I051.
        if (!is_empty(balan.text(f.prconta))) {
            const std::string code(trim(balan.text(f.prconta)));
            // The test looks inside the joined text, so a code that is part of an earlier written
            // code also counts as seen.
            const bool write = referential == ReferentialLines::EveryRow || !state.VTEXTOPR.contains(code);
            if (write) {
                ANEXA78(run, line.build("I051", {"", code}));
                if (referential == ReferentialLines::UnseenCodeOnly) state.VTEXTOPR.append(code);
            }
        }

        // (iii) I052 of an analytic account: its aggregation code.
        if (described && equals(balan.text(f.tipo), "A")) {
            const std::string_view code = balan.text(f.conta);
            const std::string item = balan.padded(f.fdemos);
            // The group accounts "1" and "2", or an empty fdemos, take the account code padded to
            // VTCONTA and shaped by the mask. Otherwise the first two characters of fdemos give
            // the code; for example "35" gives "A.3.5".
            if (equals(code, "1") || equals(code, "2") || is_empty(item)) {
                target = picture(pad(balan.padded(f.conta), state.VTCONTA), mask);
            } else {
                target.assign("A.");
                target += item[0];
                target += '.';
                target += item[1];
            }
            ANEXA78(run, line.build("I052", {"", target}));
        }
    }
}

void history_records(Run& run) {
    table::Table& histories = run.ws.area(tables::BLOCO_F.area);
    const table::Field code = histories.field("campo02");
    const table::Field text = histories.field("campo03");
    records::RecordBuilder line(run);
    // Without an index the rows come in record order.
    if (histories.has_index()) histories.set_order(1);
    for (histories.go_top(); !histories.eof(); histories.skip())
        ANEXA78(run, line.build("I075", {trim(histories.text(code)), trim(histories.text(text))}));
}

}  // namespace sped
