/*
 * Works out the progress-bar positions of a walk beforehand and draws them, without computing a
 * position for each row.
 */
#include "ecd/bar_steps.h"

#include "run/walk_bar.h"

namespace sped {

std::vector<BarStep> walk_bar_steps(long rows, double total) {
    std::vector<BarStep> steps;
    BarSteps bar(total);
    int position = 0;
    // Jumps straight to the next row where the position can change, or else moves one row on.
    for (long k = 1; k <= rows; k = bar.next_change() > k ? bar.next_change() : k + 1)
        if (bar.advance(k, position) || k == 1) steps.push_back({k, position});
    return steps;
}

void draw_journal_walk_bar(Run& run, long rows) {
    ESBARRA(run, 0);
    for (const BarStep& s : walk_bar_steps(rows, run.st.MAXREG_G.get("MAXREG_G"))) ESBARRA(run, s.position);
}

}  // namespace sped
