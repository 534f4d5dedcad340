#include "input/journal_line.h"

#include <cstring>

#include "common/number.h"

#include "input/loading.h"
#include "run/journal_columns.h"
#include "table/field_rules.h"

namespace sped::input {

JournalLineReader::JournalLineReader(const table::Table& g, int epoch) : epoch_(epoch) {
    for (const Slot& s : block_slots(g, 'G')) {
        if (s.conversion != Conversion::EntryNumber && s.conversion != Conversion::Amount) continue;
        numbers_.push_back(s);
        number_defs_.push_back(g.field_def(s.field));
    }
    debit_def_ = g.field_def(g.field("campo04"));
    credit_def_ = g.field_def(g.field("campo05"));
    history_def_ = g.field_def(g.field("campo06"));
}

namespace {

// A plain number that its slot takes and its field keeps as it is needs
// neither the full reading nor the field rule: true, with what the field
// stores; false sends the text the whole way.
bool stored_plain(const Slot& s, const FieldDef& def, std::string_view text, double& stored) {
    double v = 0;
    int decimals = 0;
    if (!read_plain_number(text, s.conversion == Conversion::Amount, v, decimals)) return false;
    if (v == 0) {
        stored = 0.0;
        return true;
    }
    return s.fits(v) && table::stored_as_read(v, decimals, def, stored);
}

}  // namespace

void JournalLineReader::read(std::string_view line, long line_number, LineFields& fields,
                             JournalReadScratch& scratch, JournalLine& out) const {
    out.count = split_fields(line, fields);
    // The numbers as store() would put them, in field order: a value too
    // wide counts as 0, and a zero is left unwritten, so the field keeps
    // the blank record's zero.
    out.too_wide = false;
    out.amount = 0;
    out.entry_number = 0;
    for (std::size_t i = 0; i < numbers_.size(); ++i) {
        const Slot& s = numbers_[i];
        double stored = 0;
        if (!stored_plain(s, number_defs_[i], fields[s.source], stored)) {
            const double x = slot_number(s, fields[s.source], line_number, out.too_wide);
            stored = x == 0 ? 0.0 : table::stored_number(x, number_defs_[i], scratch.text);
        }
        (s.conversion == Conversion::Amount ? out.amount : out.entry_number) = stored;
    }
    // The entry date "data" is the conversion of field 3; a field of eight
    // bytes converts as the last one read when the bytes are the same.
    const std::string_view date = fields[3];
    if (date.size() == 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, date.data(), 8);
        if (!scratch.has_date || bytes != scratch.date_text) {
            scratch.date = TC_D(epoch_, date).serial();
            scratch.date_text = bytes;
            scratch.has_date = true;
        }
        out.date = scratch.date;
    } else {
        out.date = TC_D(epoch_, date).serial();
    }
    // The texts as the table stores them: cut to their width, without
    // trailing blanks.
    out.debit = table::stored_text(fields[4], debit_def_);
    out.credit = table::stored_text(fields[5], credit_def_);
    out.history = table::stored_text(fields[6], history_def_);
    out.whole_cents = JournalColumns::cents_of_amount(out.amount, out.cents);
}

}  // namespace sped::input
