#include "fcont/fcont_periods.h"

#include "fcont/fcont_trial_balance.h"

namespace sped {

namespace {

struct Quarter {
    int first_month, last_month, last_day;
    double FcontState::*result;
};

constexpr Quarter kQuarters[] = {
    {1, 3, 31, &FcontState::LUCRO_T01},
    {4, 6, 30, &FcontState::LUCRO_T02},
    {7, 9, 30, &FcontState::LUCRO_T03},
    {10, 12, 31, &FcontState::LUCRO_T04},
};

}  // namespace

std::vector<FcontPeriod> fcont_period_list(const std::string& assessment, Date dap1, Date dap2) {
    if (assessment == "A") return {{dap1, dap2, &FcontState::LUCRO_A00}};
    // Quarters of the year of DAP2 only; one counts when it ends after
    // DAP1 and not after DAP2, and it keeps its own first day.
    std::vector<FcontPeriod> periods;
    const int year = dap2.year();
    for (const Quarter& q : kQuarters) {
        const Date first = Date::from_ymd(year, q.first_month, 1);
        const Date last = Date::from_ymd(year, q.last_month, q.last_day);
        if (dap1 < last && last <= dap2) periods.push_back({first, last, q.result});
    }
    return periods;
}

void fcont_periods(Run& run, FcontState& state) {
    // 1.
    state.LUCRO_A00 = state.LUCRO_T01 = state.LUCRO_T02 = state.LUCRO_T03 = state.LUCRO_T04 = 0;
    // 2 and 3.
    const Date dap1 = run.st.DAP1.get("DAP1");
    const Date dap2 = run.st.DAP2.get("DAP2");
    FcontChart kept;  // what every period's trial balance takes from the chart alone
    const std::vector<FcontPeriod> periods = fcont_period_list(state.assessment, dap1, dap2);
    std::vector<std::pair<Date, Date>> days;
    for (const FcontPeriod& p : periods) days.emplace_back(p.first, p.last);
    kept.plan(std::move(days));
    for (const FcontPeriod& p : periods) {
        FGERA_I150(run, p.first, p.last, kept);
        state.*p.result = ACHALUCRO(run);
    }
}

}  // namespace sped
