#pragma once
// What the walks that post the journal into a table of accounts share
// (the trial balance BALAN, the statement accounts DBJ150): each account
// code of the journal resolved once to the table's row, and the sums of
// an amount field kept per row in whole cents, which is what the field
// stores after every addition (see run/cents_field.h).
#include <cstdint>
#include <string>
#include <vector>

#include "run/cents_field.h"
#include "run/journal_columns.h"
#include "table/table.h"

namespace sped {

// For every account text of the journal: the record number of the row
// the seek of the code, padded to `width` (the code field's width, so only
// an equal code is found), lands on; 0 for a blank code or none found.
std::vector<std::uint32_t> account_rows(const CodeList& accounts, table::Table& t, std::size_t width);

// The sums of one amount field, by record number, starting from what the
// rows hold.
class CentsSums {
public:
    CentsSums(table::Table& t, table::Field field);
    // The field's sum of the row after adding amount.
    void add(std::uint32_t row, double amount, std::string& scratch) {
        sum_[row] = cents_.add(sum_[row], amount, scratch);
        touched_[row] = 1;
    }
    void add_cents(std::uint32_t row, std::int64_t amount, std::string& scratch) {
        sum_[row] = cents_.add_cents(sum_[row], amount, scratch);
        touched_[row] = 1;
    }
    // Writes every sum that changed into its row.
    void write_back(table::Table& t) const;

    // The rows' sums, by record number (0 unused), and their field.
    std::size_t rows() const { return sum_.size(); }
    std::int64_t cents(std::uint32_t row) const { return sum_[row]; }
    const CentsField& field() const { return cents_; }
    // Adds the net amount of additions worked out apart, in one step: the
    // caller knows that none of their partial sums leaves the field.
    void add_net(std::uint32_t row, std::int64_t net) {
        sum_[row] += net;
        touched_[row] = 1;
    }

private:
    table::Field field_;
    CentsField cents_;
    std::vector<std::int64_t> sum_;  // by record number
    std::vector<char> touched_;
};

}  // namespace sped
