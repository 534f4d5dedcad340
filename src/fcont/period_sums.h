#pragma once
// The sums of every FCONT period's trial balance from one walk of the
// journal instead of one walk a period. The periods' first and last days cut
// the days into stretches; each journal leg is added, by BALAN row, into the
// stretch its date falls in: once as every leg dated before a period counts
// for it (into the opening balance), once as a leg dated in a period counts
// (opening balance, debits or credits, or nothing). A period's sums are then
// the stretches before it and those inside it, added in whole cents, which
// add exactly in any order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/date.h"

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
    std::size_t stretch_count() const { return bounds_.size(); }

    // A leg of `cents` for a row dated in `stretch` (signed for kOpening
    // and kLeftOut), and its magnitude, for the test that no sum can leave
    // its field.
    void add(std::uint32_t row, std::size_t stretch, Kind kind, std::int64_t cents) {
        cells_[(static_cast<std::size_t>(row) * stretches_ + stretch) * kKinds + kind] += static_cast<std::uint64_t>(cents);
        std::uint64_t& m = magnitude_[row];
        m = std::min(m + static_cast<std::uint64_t>(cents < 0 ? -cents : cents), kMostMagnitude);
    }
    // Adds the sums of another walk over other lines, of the same size.
    void add(const PeriodSums& other);

    // Whether no row's legs, without their signs, add up to more than
    // `most` cents: then no partial sum of any period, in any order of its
    // legs, goes beyond it.
    bool within(std::uint64_t most) const;

    // The opening balance, debits and credits of row `row` for the period
    // first..last, one of those the sums were made for.
    struct Sums {
        std::int64_t opening = 0, debit = 0, credit = 0;
    };
    Sums of(Date first, Date last, std::uint32_t row) const;

private:
    static constexpr std::uint64_t kMostMagnitude = std::uint64_t{1} << 62;
    std::vector<std::int32_t> bounds_;  // sorted, distinct
    std::size_t stretches_ = 0;         // bounds_.size(): a day after every bound is in none
    std::vector<std::uint64_t> cells_;  // by row, stretch, kind; wrapping
    std::vector<std::uint64_t> magnitude_;  // by row
};

}  // namespace sped
