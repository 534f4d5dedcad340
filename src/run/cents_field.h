#pragma once
// Sums of amounts in a number field of two decimals, kept as whole cents.
//
// A field of two decimals stores a sum rounded to cents after every
// addition. When the sum and the amount each are such a stored value (the
// double nearest to a whole number of cents), their double sum lies within
// a few units in the last place of the exact sum of the cents, far from
// any half cent, so the field stores exactly that whole number of cents,
// divided by 100. Adding cents as integers therefore gives, after every
// addition, the very value that writing the double sum into the field
// would store, without rounding through the number text each time.
#include <cstdint>
#include <string>

#include "common/cents.h"
#include "common/table_def.h"
#include "table/field_rules.h"
#include "table/table.h"

namespace sped {

class CentsField {
public:
    // RuntimeFailure when the field is not a number field of two decimals.
    explicit CentsField(const FieldDef& def);

    // The whole cents of a stored value; false when v is not one (it is then
    // not a value a field of two decimals stores).
    static bool cents_of(double v, std::int64_t& cents) {
        return exact_cents(v, 1e15, cents);
    }
    static double value_of(std::int64_t cents) { return amount_of(cents); }
    // Writes a sum of that many cents into the field of t's current record,
    // as t.set(field, value_of(cents)) would: the value as it is when the
    // field holds it, for then it is what the number rule stores.
    void write(table::Table& t, table::Field field, std::int64_t cents) const {
        if (holds(cents))
            t.set_stored(field, value_of(cents));
        else
            t.set(field, value_of(cents));
    }

    // True when the field holds a sum of that many cents.
    bool holds(std::int64_t cents) const { return cents <= max_ && cents >= min_; }
    // The largest magnitude of a sum the field holds whatever its sign.
    std::int64_t widest_either_sign() const { return max_ < -min_ ? max_ : -min_; }

    // The sum, in cents, that the field stores after `amount` is added to
    // `sum`. A sum too wide for the field fails as writing it would: the
    // double sum goes through stored_number, which names field and value.
    // An amount that is no stored value takes that way too.
    std::int64_t add(std::int64_t sum, double amount, std::string& scratch) const {
        std::int64_t a = 0;
        if (cents_of(amount, a)) {
            const std::int64_t r = sum + a;
            if (holds(r)) return r;
        }
        return slow_add(sum, amount, scratch);
    }

    // The same for an amount known as whole cents.
    std::int64_t add_cents(std::int64_t sum, std::int64_t amount, std::string& scratch) const {
        const std::int64_t r = sum + amount;
        if (holds(r)) return r;
        return slow_add(sum, value_of(amount), scratch);
    }

private:
    std::int64_t slow_add(std::int64_t sum, double amount, std::string& scratch) const;

    const FieldDef& def_;
    std::int64_t max_ = 0, min_ = 0;  // the widest sums the field holds, in cents
};

}  // namespace sped
