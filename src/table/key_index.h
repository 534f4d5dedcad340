#pragma once
// The index of one table: record numbers in key order, equal keys in record
// order. Text keys compare as the whole padded field by collating weight,
// dates in calendar order (the empty date first), numbers numerically.
//
// Appends and moved keys are queued and merged in before the order is next
// read, so a bulk append costs one sort and one merge, not a shifting insert
// per row. Record numbers here are 1-based.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/codepage.h"
#include "common/table_def.h"
#include "table/row_store.h"

namespace sped::table {

class KeyIndex {
public:
    KeyIndex(const RowStore& rows, int field, const FieldDef& def, const CodePage& cp,
             std::string file);

    int field() const { return field_; }
    const std::string& file() const { return file_; }

    void rebuild();                        // over every record
    void clear();                          // no records
    void added(std::uint32_t recno);       // a record appended after the last
    // Call before the key of a record changes: the record leaves the order
    // and is queued to enter again under its new key.
    void key_changing(std::uint32_t recno);

    // The order, with every queued record merged in.
    const std::vector<std::uint32_t>& order();
    // The place of a record in the order.
    std::size_t position(std::uint32_t recno);

    // The first place whose key is not below the search value; the key at
    // the place matches when compare_prefix / the key equals it.
    std::size_t lower_bound_text(std::string_view s);
    std::size_t lower_bound_date(std::int32_t d);
    std::size_t lower_bound_number(double n);
    // The key's first bytes (as many as s has, padded key) against s.
    int compare_prefix(std::uint32_t recno, std::string_view s) const;
    std::int32_t date_key(std::uint32_t recno) const { return rows_.date(recno - 1, field_); }
    double number_key(std::uint32_t recno) const { return rows_.number(recno - 1, field_); }

private:
    int compare_keys(std::uint32_t a, std::uint32_t b) const;
    bool before(std::uint32_t a, std::uint32_t b) const;  // key, then record number
    void merge_queued();

    const RowStore& rows_;
    int field_;
    FieldType type_;
    std::size_t width_;
    const CodePage& cp_;
    std::string file_;
    std::vector<std::uint32_t> sorted_;
    std::vector<std::uint32_t> queued_;
    std::vector<bool> is_queued_;          // by record number - 1
    std::vector<std::uint32_t> merge_buf_;
};

// Compares two stored texts of one field (trailing blanks dropped) as their
// padded values, by the collating weights of the code page.
int compare_padded(std::string_view a, std::string_view b, const CodePage& cp);

}  // namespace sped::table
