#pragma once
// What the parse stores of a journal line that BLOCO_G keeps as a derived
// row (journal_rows.h), worked out from the line alone: its field count,
// its numbers and date as converted, and its code texts as the table
// stores them. The reader holds no state of a run, so threads ahead of the
// parse may read lines with it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/block_fields.h"
#include "table/table.h"

namespace sped::input {

// What the rows keep of a journal line: its field count, its numbers and
// date as converted.
struct JournalValues {
    double amount = 0;         // campo07 as stored
    // The amount in whole cents, when it is a whole number of cents that
    // the journal columns keep so (JournalColumns::add_amount).
    std::int64_t cents = 0;
    double entry_number = 0;   // the entry number as stored
    std::int32_t date = 0;     // "data": field 3 as a date, a day serial
    int count = 0;             // the line's fields
    bool too_wide = false;     // a number too wide for its field (it counts as 0)
    bool whole_cents = false;
};

// The values and the code texts, whose ids the parse works out.
struct JournalLine : JournalValues {
    // campo04 to campo06 as stored: views into the line.
    std::string_view debit, credit, history;
};

// A journal line's codes as ids in the journal columns' code lists.
struct JournalCodeIds {
    std::uint32_t debit = 0, credit = 0, history = 0;
};

// What a reader keeps between the lines one caller reads: a text buffer,
// and the last date read, since lines of one date follow one another.
struct JournalReadScratch {
    std::string text;
    std::uint64_t date_text = 0;  // the eight bytes of the last date field read whole
    std::int32_t date = 0;        // its day serial
    bool has_date = false;
};

class JournalLineReader {
public:
    // For the rows of BLOCO_G (g); dates read with the run's epoch year.
    JournalLineReader(const table::Table& g, int epoch);

    // Splits the trimmed journal line into `fields` and reads it into `out`
    // as the parse would store it; `scratch` is the caller's.
    void read(std::string_view line, long line_number, LineFields& fields, JournalReadScratch& scratch,
              JournalLine& out) const;

private:
    std::vector<Slot> numbers_;  // the entry number and amount slots, in field order
    std::vector<FieldDef> number_defs_;
    FieldDef debit_def_, credit_def_, history_def_;
    int epoch_;
};

}  // namespace sped::input
