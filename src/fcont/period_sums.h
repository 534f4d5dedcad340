#pragma once
// The sums of every FCONT period's trial balance from one walk of the
// journal instead of one walk a period. The periods' first and last days cut
// the days into stretches; each journal leg is added, by BALAN row, into the
// stretch its date falls in, as the period it is dated in takes it (opening
// balance, debits, credits, or left out). A later period takes every leg of
// the stretches before it into its opening balance, signed, and the
// stretches inside it as they were summed: whole cents, which add exactly in
// any order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/date.h"
#include "run/stretch_sums.h"

namespace sped {

class PeriodSums {
public:
    // What a leg adds to in the period it is dated in: the opening balance,
    // the debits, the credits, or nothing (a left-out leg, kept signed). A
    // period dated after it takes every leg, signed, into the opening
    // balance.
    enum Kind : std::size_t { kOpening, kDebit, kCredit, kLeftOut, kKinds };

    PeriodSums() = default;
    // Zero sums for `rows` rows (BALAN record numbers 0 to rows-1) over the
    // stretches that the periods first..last, in any order, cut.
    PeriodSums(const std::vector<std::pair<Date, Date>>& periods, std::size_t rows);

    // The stretch of a day serial: the number of period bounds (first days,
    // and the days after last days) on or before it; stretch_count() for a
    // day after every period.
    std::size_t stretch_of(std::int32_t day) const {
        std::size_t s = 0;
        while (s < bounds_.size() && bounds_[s] <= day) ++s;
        return s;
    }
    std::size_t stretch_count() const { return bounds_.size(); }  // a day after every bound is in none

    // A leg of `cents` for a row dated in `stretch` (signed for kOpening
    // and kLeftOut), and its magnitude, for the test that no sum can leave
    // its field.
    void add(std::uint32_t row, std::size_t stretch, Kind kind, std::int64_t cents) {
        cells_[(static_cast<std::size_t>(row) * bounds_.size() + stretch) * kKinds + kind] += static_cast<std::uint64_t>(cents);
        std::uint64_t& m = magnitude_[row];
        m = std::min(m + static_cast<std::uint64_t>(cents < 0 ? -cents : cents), StretchSums::kMostMagnitude);
    }
    // Adds the sums of another walk over other lines, of the same size.
    void add(const PeriodSums& other);

    // Whether no row's legs, without their signs, add up to more than
    // `most` cents: then no partial sum of any period, in any order of its
    // legs, goes beyond it.
    bool within(std::uint64_t most) const;

    // f(row, sums) with the opening balance, debits and credits of every row
    // from 1 on for the period first..last, one of those the sums were made
    // for.
    struct Sums {
        std::int64_t opening = 0, debit = 0, credit = 0;
    };
    template <class F>
    void each_row(Date first, Date last, F&& f) const {
        const std::size_t from = bound(first), to = bound(last + 1);
        for (std::uint32_t row = 1; row < magnitude_.size(); ++row) f(row, of(from, to, row));
    }

private:
    // The place of a day among the bounds, and the sums of a row for the
    // period from the bound at `from` to the bound at `to`.
    std::size_t bound(Date d) const;
    Sums of(std::size_t from, std::size_t to, std::uint32_t row) const;

    std::vector<std::int32_t> bounds_;  // sorted, distinct
    std::vector<std::uint64_t> cells_;  // by row, stretch, kind; wrapping
    std::vector<std::uint64_t> magnitude_;  // by row
};

}  // namespace sped
