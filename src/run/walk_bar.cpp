#include "run/walk_bar.h"

#include "common/number.h"

namespace sped {

void WalkBar::before_row(long k) {
    const int position = static_cast<int>(whole_part(safe_div(static_cast<double>(k), n_) * 100));
    if (position == last_) return;
    last_ = position;
    ESBARRA(run_, position);
}

}  // namespace sped
