/*
 * Resolves journal account codes to rows of an account table once, and keeps each row's amount sum
 * in whole cents. The sums are loaded from the rows at construction, and only rows that were added
 * to are written back.
 */
#include "ecd/account_sums.h"

#include "common/failure.h"
#include "common/text.h"

namespace sped {

std::vector<std::uint32_t> account_rows(const CodeList& accounts, table::Table& t, std::size_t width) {
    std::vector<std::uint32_t> rows(accounts.size(), 0);
    std::string key;
    for (std::uint32_t id = 0; id < accounts.size(); ++id) {
        const std::string_view code = accounts.text(id);
        if (is_empty(code)) continue;
        key.assign(code);
        // Padding to the field width makes the seek match only an identical code, not a longer
        // code that begins with it.
        if (key.size() < width) key.resize(width, ' ');
        if (t.seek(key)) rows[id] = static_cast<std::uint32_t>(t.recno());
    }
    return rows;
}

CentsSums::CentsSums(table::Table& t, table::Field field)
    : field_(field),
      cents_(t.field_def(field)),
      sum_(static_cast<std::size_t>(t.count()) + 1, 0),
      touched_(sum_.size(), 0) {
    for (long r = 1; r <= t.count(); ++r) {
        t.go_to(r);
        // Index 0 stays unused so that record numbers index directly. A stored amount that is not
        // whole cents aborts the run.
        if (!CentsField::cents_of(t.number(field), sum_[static_cast<std::size_t>(r)]))
            throw RuntimeFailure(t.alias() + " holds an amount of no whole cents");
    }
}

void CentsSums::write_back(table::Table& t) const {
    for (std::size_t r = 1; r < sum_.size(); ++r) {
        if (!touched_[r]) continue;
        t.go_to(static_cast<long>(r));
        cents_.write(t, field_, sum_[r]);
    }
}

}  // namespace sped
