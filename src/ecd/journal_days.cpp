/*
 * Places and reads the BLOCO_G journal for a stretch of days: journal_by_date switches it to its
 * date index, first_line_of seeks the first day that has lines, and a caller then loops while
 * line_until holds, reading fields through JournalFields.
 */
#include "ecd/journal_days.h"

#include "common/tables.h"
#include "common/text.h"

namespace sped {

JournalFields::JournalFields(const table::Table& g)
    : entry(g.field("campo02")),
      date(g.field("data")),
      debit(g.field("campo04")),
      credit(g.field("campo05")),
      history(g.field("campo06")),
      amount(g.field("campo07")),
      text(g.field("campo08")) {}

table::Table& journal_by_date(Run& run) {
    table::Table& g = run.ws.area(tables::BLOCO_G.area);
    g.set_order(1);
    return g;
}

bool first_line_of(table::Table& g, Date from, Date to) {
    if (from.empty()) return false;  // no day to count from
    // Days are tried in order, so the first seek that hits lands on the earliest dated line.
    for (Date d = from; d <= to; d = d + 1)
        if (g.seek(d)) return true;
    return false;
}

bool line_until(const table::Table& g, const JournalFields& f, Date to) {
    return !g.eof() && g.date(f.date) <= to;
}

bool in_history_list(const table::Table& g, const JournalFields& f, std::string_view list) {
    return part_of(trim(g.text(f.history)), list);
}

bool seek_whole(table::Table& in, const table::Table& from, table::Field f, std::string& buf) {
    buf.clear();
    from.append_padded(f, buf);
    return in.seek(buf);
}

}  // namespace sped
