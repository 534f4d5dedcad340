/*
 * Appends block M of the FCONT file through ANEXA78, reading the assessment type and the period
 * results from FcontState. The period table drives one M030 per result that is not zero, and the
 * block's closing line follows.
 */
#include "fcont/block_m.h"

#include <string>
#include <string_view>

#include "common/number.h"
#include "common/tables.h"
#include "records/block9.h"
#include "records/format.h"
#include "records/line_append.h"
#include "records/record.h"

namespace sped {

namespace {

struct PeriodCode {
    std::string_view code;
    double FcontState::*result;
};

// M030 lines come out in this order, the annual result before the quarters.
constexpr PeriodCode kPeriodCodes[] = {
    {"A00", &FcontState::LUCRO_A00}, {"T01", &FcontState::LUCRO_T01},
    {"T02", &FcontState::LUCRO_T02}, {"T03", &FcontState::LUCRO_T03},
    {"T04", &FcontState::LUCRO_T04},
};

}  // namespace

void FAZER_REG78(Run& run, const FcontState& state) {
    SPED_PROC(run, "FAZER_REG78");
    records::RecordBuilder rec(run);

    // 1.
    ANEXA78(run, rec.build("M001", {"0"}));

    // 2.
    const std::string_view quarters = state.assessment == "T" ? "1111" : "";
    // Only a quarterly assessment fills the last field, with one flag per quarter.
    ANEXA78(run, rec.build("M020", {"10", "0", "", "", "", "", state.assessment, "1", "", quarters}));

    // 3. A result is taken in whole cents, so amounts that cancel give none.
    AmountText amount;
    for (const PeriodCode& p : kPeriodCodes) {
        // For example, 0.004 rounds to 0 and writes no line.
        const double result = round_dec(state.*p.result, 2);
        if (result == 0) continue;
        ANEXA78(run, rec.build("M030", {p.code, masc_val(result, amount), FTIPOSALDO(result)}));
    }

    // 4.
    block_end_line(run, 'M', 10);
    run.ws.select(tables::SPEDF.area);
}

}  // namespace sped
