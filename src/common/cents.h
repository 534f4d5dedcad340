#pragma once
// Amounts of two decimals as whole cents, so that sums of them are exact.
#include <cmath>
#include <cstdint>

namespace sped {

// The amount times 100, rounded half away from zero: what std::llround
// gives, without the library call, for every amount a number field holds
// (any finite value below 2^63 in magnitude).
inline std::int64_t cents_of(double amount) {
    const double x = amount * 100.0;
    auto whole = static_cast<std::int64_t>(x);  // towards zero
    // Exact: below 2^52 the whole part converts back exactly and the
    // difference of two such close values has no rounding; above it x has
    // no fraction.
    const double fraction = x - static_cast<double>(whole);
    if (fraction >= 0.5) ++whole;
    else if (fraction <= -0.5) --whole;
    return whole;
}

inline double amount_of(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

// The amount in whole cents when it is a whole number of cents below
// `bound` in magnitude, so that amount_of gives the amount back exactly;
// false otherwise (cents then undefined).
inline bool exact_cents(double amount, double bound, std::int64_t& cents) {
    if (!(std::fabs(amount) < bound)) return false;
    cents = cents_of(amount);
    return amount_of(cents) == amount;
}

}  // namespace sped
