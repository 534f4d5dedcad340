#pragma once
// The journal entry lines of a stretch of days, walked through the date
// index of BLOCO_G: by date, the lines of one date in record order, which is
// the order of a full pass over the journal restricted to those days.
#include <string>
#include <string_view>

#include "common/date.h"
#include "run/run.h"
#include "table/table.h"

namespace sped {

// The fields of a journal entry line that the month records read.
struct JournalFields {
    explicit JournalFields(const table::Table& g);
    table::Field entry;    // campo02, entry number
    table::Field date;     // data
    table::Field debit;    // campo04, debit account
    table::Field credit;   // campo05, credit account
    table::Field history;  // campo06, history code
    table::Field amount;   // campo07
    table::Field text;     // campo08, the line's own history text
};

// BLOCO_G (area 17), switched to its date index.
table::Table& journal_by_date(Run& run);

// Moves the journal, in date order, to its first line dated from `from` to
// `to`; false (end of table) when there is none. A seek per day, so a
// stretch of a month costs at most 31 seeks.
bool first_line_of(table::Table& g, Date from, Date to);

// True while the current line is dated on or before `to` (false at the end
// of table).
bool line_until(const table::Table& g, const JournalFields& f, Date to);

// The history classes of a line: its trimmed history code is part of the
// list (HPIMPLANTA or HPENCERRA); an empty code is part of neither.
bool in_history_list(const table::Table& g, const JournalFields& f, std::string_view list);

// Seeks the whole value of a text field of the current row of `from`,
// trailing blanks included, in the index of `in`: only an equal code is
// found. buf is reused for the key.
bool seek_whole(table::Table& in, const table::Table& from, table::Field f, std::string& buf);

}  // namespace sped
