/*
 * Checks that the progress bar and status text calls reach the recording window as the events a
 * user would see.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/test_run.h"

namespace sped {
namespace {

using Kind = ui::WindowEvent::Kind;

TEST(Progress, BarIsDrawnWithinItsRangeAndOnlyWhenItChanges) {
    test::TestRun r;
    for (int position : {0, 100, 250, 37, 37, -4}) ESBARRA(r.run, position);
    std::vector<int> drawn;
    for (const auto& e : r.window.of_kind(Kind::Progress)) drawn.push_back(e.position);
    // From 0, 100, 250, 37, 37, -4: 250 draws nothing after 100, the repeated 37 draws once, and
    // -4 draws as 0.
    EXPECT_EQ(drawn, (std::vector<int>{0, 100, 37, 0}));
}

TEST(Progress, StatusTextIsShownAsGiven) {
    test::TestRun r;
    ESTEXTO(r.run, "Lendo arquivo C:\\exp\\a\xE7\xE3o.txt");
    ESTEXTO(r.run, "");
    auto shown = r.window.of_kind(Kind::Status);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Lendo arquivo C:\\exp\\a\xE7\xE3o.txt");
    EXPECT_EQ(shown[1].text, "");
}

}  // namespace
}  // namespace sped
