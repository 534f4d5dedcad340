#pragma once
// A long walk that adds journal legs into sums of whole cents, worked by
// helper threads in stretches of its positions instead of in walk order.
// Whole cents add exactly in any order, so the stretches' sums added
// together are the walk's sums; what each stretch also keeps, the
// magnitude of its legs, tells the caller whether any partial sum, in any
// order of the legs, could have left its field on the way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/ordered_work.h"
#include "run/run.h"

namespace sped {

// What the legs of a stretch add to each sum of each row: their net amount
// (wrapping, so exact whenever the magnitude is), the magnitude of their
// amounts (held at kMostMagnitude once beyond, more than any field holds)
// and whether any leg came.
class StretchSums {
public:
    static constexpr std::uint64_t kMostMagnitude = std::uint64_t{1} << 62;

    // Zero sums for `sums` sums of `rows` rows.
    void size(std::size_t sums, std::size_t rows);
    void add(std::size_t sum, std::uint32_t row, std::int64_t cents) {
        const std::size_t at = sum * rows_ + row;
        net_[at] += static_cast<std::uint64_t>(cents);
        magnitude_[at] = std::min(magnitude_[at] + static_cast<std::uint64_t>(cents < 0 ? -cents : cents),
                                  kMostMagnitude);
        touched_[at] = 1;
    }
    // Adds another stretch's sums, of the same size.
    void add(const StretchSums& other);
    // Adds legs summed elsewhere: their net amount and their magnitude.
    void add_legs(std::size_t sum, std::uint32_t row, std::int64_t net, std::uint64_t magnitude) {
        const std::size_t at = sum * rows_ + row;
        net_[at] += static_cast<std::uint64_t>(net);
        magnitude_[at] = std::min(magnitude_[at] + std::min(magnitude, kMostMagnitude), kMostMagnitude);
        touched_[at] = 1;
    }

    std::size_t rows() const { return rows_; }
    // Whether any leg came to a row's sum.
    bool touched(std::size_t sum, std::uint32_t row) const { return touched_[sum * rows_ + row] != 0; }
    // The net amount of a row's legs for a sum, exact when its magnitude
    // is below kMostMagnitude.
    std::int64_t net(std::size_t sum, std::uint32_t row) const {
        return static_cast<std::int64_t>(net_[sum * rows_ + row]);
    }
    // The magnitude of a row's legs for a sum (kMostMagnitude or more: beyond).
    std::uint64_t magnitude(std::size_t sum, std::uint32_t row) const { return magnitude_[sum * rows_ + row]; }

private:
    std::size_t rows_ = 0;
    std::vector<std::uint64_t> net_, magnitude_;  // by sum, then row
    std::vector<char> touched_;
};

// Positions 0 to n-1 posted by helper threads, a stretch each, for a walk
// of Settings::helpers_from_lines positions or more: each stretch into sums
// of its own, which `size(sums)` makes zero on the stretch's thread (so
// that their fresh pages are faulted side by side), `post(i, sums)` posting
// position i; the stretches' sums are then added into `total` in stretch
// order (`Sums::add(const Sums&)`). False, and nothing posted, for a
// shorter walk or where no helper can run.
template <class Sums, class Size, class Post>
bool stretches_ahead(Run& run, std::size_t n, const Size& size, const Post& post, Sums& total) {
    const unsigned threads = OrderedWork::threads_for(kMostHelpers);
    if (threads == 0 || n < run.st.settings.helpers_from_lines) return false;
    // With as many slots as items, every slot holds one item.
    std::vector<Sums> stretches(threads);
    OrderedWork work(run.helpers, threads, threads, threads, [&](std::size_t i, std::size_t slot) {
        Sums& s = stretches[slot];
        size(s);
        const std::size_t to = n * (i + 1) / threads;
        for (std::size_t p = n * i / threads; p < to; ++p) post(p, s);
    });
    // The first stretch's sums become the total, so its room, faulted in
    // on its thread, serves again.
    total = std::move(stretches[work.take(0)]);
    for (std::size_t i = 1; i < threads; ++i) total.add(stretches[work.take(i)]);
    return true;
}

// The legs of positions 0 to n-1, post(i, add) giving position i's legs to
// add(sum, row, cents), summed into `total` (`sums` sums of `rows` rows) by
// helper threads as stretches_ahead posts them.
template <class Post>
bool sum_ahead(Run& run, std::size_t n, std::size_t sums, std::size_t rows, const Post& post, StretchSums& total) {
    if (sums == 0) return false;
    return stretches_ahead(
        run, n, [&](StretchSums& s) { s.size(sums, rows); },
        [&](std::size_t p, StretchSums& s) {
            post(p, [&](std::size_t sum, std::uint32_t row, std::int64_t cents) { s.add(sum, row, cents); });
        },
        total);
}

}  // namespace sped
