#include "run/cents_field.h"

#include "common/failure.h"

namespace sped {

CentsField::CentsField(const FieldDef& def) : def_(def) {
    // Width w with two decimals: w - 3 digits before the point, one fewer
    // for a negative value (its sign takes a byte).
    const int int_bytes = def.width - 3;
    if (def.type != FieldType::Number || def.decimals != 2 || int_bytes < 2 || int_bytes > 12)
        throw RuntimeFailure("Field " + std::string(def.name) + " does not hold cents");
    std::int64_t p = 100;
    for (int i = 1; i < int_bytes; ++i) p *= 10;  // 10^(int_bytes + 1)
    max_ = p * 10 - 1;
    min_ = -(p - 1);
}

std::int64_t CentsField::slow_add(std::int64_t sum, double amount, std::string& scratch) const {
    const double stored = table::stored_number(value_of(sum) + amount, def_, scratch);
    std::int64_t cents = 0;
    if (!cents_of(stored, cents))
        throw RuntimeFailure("Field " + std::string(def_.name) + " stored no whole cents");
    return cents;
}

}  // namespace sped
