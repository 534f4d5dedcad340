// The bar of a walk worked out before the walk: every position must be
// drawn before the same row as a WalkBar over the walk draws it.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "ecd/bar_steps.h"
#include "run/walk_bar.h"
#include "support/test_run.h"

namespace sped::test {
namespace {

using ui::WindowEvent;

// (row, position) of every drawing, the row being the one it came before.
using Draws = std::vector<std::pair<long, int>>;

Draws draws(const std::function<void(Run&, const std::function<void(long)>&)>& walk) {
    TestRun t;
    Draws out;
    std::size_t seen = 0;
    walk(t.run, [&](long row) {
        const auto bars = t.window.of_kind(WindowEvent::Kind::Progress);
        for (; seen < bars.size(); ++seen) out.emplace_back(row, bars[seen].position);
    });
    return out;
}

TEST(BarSteps, DrawsWhatAWalkBarDrawsBeforeTheSameRows) {
    const struct Case {
        long rows;
        double total;
    } cases[] = {{0, 0}, {1, 1}, {7, 7}, {100, 100}, {101, 101}, {12345, 12345},
                 {50, 0}, {10, 40}, {400, 3}, {1000, 999.5}};
    for (const Case& c : cases) {
        const Draws walked = draws([&](sped::Run& run, const std::function<void(long)>& row) {
            WalkBar bar(run, c.total);
            for (long k = 1; k <= c.rows; ++k) {
                bar.before_row(k);
                row(k);
            }
        });
        const Draws stepped = draws([&](sped::Run& run, const std::function<void(long)>& row) {
            walk_with_bar(run, walk_bar_steps(c.rows, c.total), c.rows, [&](long r) { row(r + 1); });
        });
        EXPECT_EQ(stepped, walked) << c.rows << " / " << c.total;
    }
}

}  // namespace
}  // namespace sped::test
