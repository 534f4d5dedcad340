#pragma once
// What the line parser and the journal's derived rows share: the split of a
// record line into its fields (VCAMPO) and how each field of a block table
// takes its value from them, so that a row made again later holds what
// the parse stored.
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "common/date.h"
#include "common/text.h"
#include "input/record_rules.h"
#include "table/table.h"

namespace sped::input {

// The fields of a record, 1-based; a field the line does not have is empty.
using LineFields = std::array<std::string_view, kMaxFields + 1>;

// Splits a trimmed record line: field 1 is its second byte; from column 4
// every "|" closes a field and counts, and the first 13 fields are kept;
// text after the last "|" is no field. Returns the count of fields.
int split_fields(std::string_view line, LineFields& fields);

// Field n (1 to kMaxFields) of the line as split_fields gives it, found
// without splitting the fields before it.
std::string_view field_of(std::string_view line, int n);

// The same split taken a field at a time, for a reader that needs only the
// first few fields: start_split sets field 1, empties the others and gives
// where field 2 starts; next_field gives the field that starts there and
// moves past its "|", or false (field untouched) when the rest holds none.
std::size_t start_split(std::string_view line, LineFields& fields);
bool next_field(std::string_view line, std::size_t& start, std::string_view& field);

// One field of a block table and where its value comes from.
struct Slot {
    table::Field field;
    int source;             // export field number; 0 for the line number
    Conversion conversion;
    int width;
    int decimals;
    double safe_below;      // number fields: every smaller magnitude fits
    // The number text of the field's width and decimals would not be
    // asterisks, so the field can hold the value.
    bool fits(double x) const { return std::isfinite(x) && (std::fabs(x) < safe_below || text_fits(x)); }

private:
    bool text_fits(double x) const;  // by the number text itself
};

// The slots of the block table of a letter, in the table's field order.
std::vector<Slot> block_slots(const table::Table& t, char letter);

// The value of a number slot before the field rule. A value too wide for
// its field is no runtime failure in this program: it gives 0 and sets
// too_wide, so the line gets entry "004".
double slot_number(const Slot& s, std::string_view v, long line_number, bool& too_wide);

// The value of a date slot; date_of(n) is the conversion of field n. A
// blank close date is the period end (field 3) plus 20 days; when that is
// no valid date either, the empty date (rule 012 refuses such a record).
template <class DateOf>
Date slot_date(const Slot& s, std::string_view v, DateOf&& date_of) {
    if (s.conversion == Conversion::CloseDate && is_empty(v)) return date_of(3) + 20;
    return date_of(s.source);
}

// The dates of a record's fields (TC_D with the run's epoch year), each
// field converted once: block G takes field 3 twice.
class FieldDates {
public:
    FieldDates(const LineFields& fields, int epoch) : fields_(fields), epoch_(epoch) {}
    Date operator()(int source);

private:
    const LineFields& fields_;
    int epoch_;
    int source_ = -1;
    Date date_;
};

// Puts the fields of a record into a row begun (a table between begin_row
// and end_row, or a row encoder) by its block's slots, with their
// conversions. Fields left out stay blank, so empty texts, empty dates and
// zeros need no put.
template <class Row>
void put_slots(Row& row, const std::vector<Slot>& slots, const LineFields& fields, long line_number,
               FieldDates& dates, bool& too_wide) {
    for (const Slot& s : slots) {
        const std::string_view v = fields[s.source];
        switch (s.conversion) {
            case Conversion::Text:
                if (!v.empty()) row.put(s.field, v);
                break;
            case Conversion::Date:
            case Conversion::CloseDate: {
                const Date d = slot_date(s, v, dates);
                if (!d.empty()) row.put(s.field, d);
                break;
            }
            case Conversion::EntryNumber:
            case Conversion::Amount:
            case Conversion::LineNumber: {
                const double x = slot_number(s, v, line_number, too_wide);
                if (x != 0 || s.conversion == Conversion::LineNumber) row.put(s.field, x);
                break;
            }
        }
    }
}

}  // namespace sped::input
