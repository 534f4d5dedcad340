#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "common/number.h"
#include "run/walk_bar.h"
#include "support/test_run.h"

namespace sped {
namespace {

using Changes = std::vector<std::pair<long, int>>;  // (row, new position)

// The double formula row by row: a change wherever the position differs
// from the row before.
Changes by_formula(double n, const std::vector<long>& rows) {
    Changes out;
    int last = -1;
    for (long k : rows) {
        const int p = static_cast<int>(whole_part(safe_div(static_cast<double>(k), n) * 100));
        if (p != last) out.emplace_back(k, p);
        last = p;
    }
    return out;
}

Changes by_steps(double n, const std::vector<long>& rows) {
    Changes out;
    BarSteps steps(n);
    for (long k : rows) {
        int p = 0;
        if (steps.advance(k, p)) out.emplace_back(k, p);
    }
    return out;
}

std::vector<long> range(long from, long to) {
    std::vector<long> rows;
    for (long k = from; k <= to; ++k) rows.push_back(k);
    return rows;
}

TEST(BarSteps, ChangesAtTheRowsOfTheDoubleFormula) {
    // Counts where k / n * 100 lands on or next to whole numbers (multiples
    // of 100, primes, 3 x 10^k, the sizes of the benchmarks), walked past
    // their end as the writers do when a table outgrows its count.
    for (double n : {0.0, 1.0, 2.0, 3.0, 7.0, 29.0, 99.0, 100.0, 101.0, 300.0, 333.0, 997.0,
                     1000.0, 3000.0, 12345.0, 30000.0, 99991.0, 100000.0, 100003.0, 299999.0,
                     1000000.0, 1003588.0}) {
        const long last = static_cast<long>(n) * 2 + 5;
        EXPECT_EQ(by_steps(n, range(1, last)), by_formula(n, range(1, last))) << "n = " << n;
    }
    // Every count up to 700, so each has its own rounding of k / n.
    for (int n = 1; n <= 700; ++n)
        ASSERT_EQ(by_steps(n, range(1, n + 1)), by_formula(n, range(1, n + 1))) << "n = " << n;
}

TEST(BarSteps, RowsOutOfTurnAreComputedAgain) {
    // A walk that restarts, skips ahead or goes back still gets the
    // formula's position at every row.
    const std::vector<long> rows{1, 2, 50, 51, 40, 41, 1, 99, 100, 3, 250, 60};
    for (double n : {0.0, 0.5, 7.0, 100.0, 137.0})
        EXPECT_EQ(by_steps(n, rows), by_formula(n, rows)) << "n = " << n;
}

TEST(WalkBar, DrawsEachNewPositionOnce) {
    test::TestRun r;
    WalkBar bar(r.run, 3);
    for (long k = 1; k <= 3; ++k) bar.before_row(k);
    std::vector<int> drawn;
    for (const auto& e : r.window.of_kind(ui::WindowEvent::Kind::Progress)) drawn.push_back(e.position);
    EXPECT_EQ(drawn, (std::vector<int>{33, 66, 100}));
}

}  // namespace
}  // namespace sped
