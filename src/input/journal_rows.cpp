#include "input/journal_rows.h"

#include "common/failure.h"
#include "table/field_rules.h"
#include "table/page_warmer.h"

namespace sped::input {

JournalRows::JournalRows(const table::Table& g, std::shared_ptr<const table::FileBytes> file,
                         std::shared_ptr<const JournalColumns> columns)
    : slots_(block_slots(g, 'G')), defs_(g.def().fields), file_(std::move(file)),
      columns_(std::move(columns)) {
    // Each number comes from one place: the entry number, the amount (a
    // column) and the line number, one field each.
    int numbers[3] = {0, 0, 0};
    for (const Slot& s : slots_) {
        if (s.conversion == Conversion::EntryNumber) ++numbers[0];
        if (s.conversion == Conversion::Amount) ++numbers[1];
        if (s.conversion == Conversion::LineNumber) ++numbers[2];
        if (s.conversion == Conversion::CloseDate || (s.conversion == Conversion::Date && s.source != 3))
            throw RuntimeFailure("A journal date field other than the entry date");
    }
    if (numbers[0] > 1 || numbers[1] > 1 || numbers[2] > 1)
        throw RuntimeFailure("A journal number field of a kind met twice");
}

void JournalRows::reserve(std::size_t rows) {
    lines_.reserve(rows);
    line_numbers_.reserve(rows);
    entry_numbers_.reserve(rows);
}

bool JournalRows::holds_at(std::uint64_t place, std::size_t size, long line_number) const {
    if (line_number < 0 || static_cast<unsigned long long>(line_number) > 0xFFFFFFFFull) return false;
    return size > 0 && place <= file_->bytes().size() && size <= file_->bytes().size() - place &&
           size < (std::size_t{1} << kLengthBits) && place < (std::uint64_t{1} << (64 - kLengthBits));
}

void JournalRows::warm_reserved(table::PageWarmer& warmer) const {
    // The room after the rows held: the warmer writes into none of them.
    auto room = [&](const auto& a) { warmer.add(a.data() + a.size(), (a.capacity() - a.size()) * sizeof(a[0])); };
    room(lines_);
    room(line_numbers_);
    room(entry_numbers_);
}

void JournalRows::out_of_step() { throw RuntimeFailure("Journal rows out of step with their columns"); }

void JournalRows::skip() {
    lines_.push_back(0);
    line_numbers_.push_back(0);
    entry_numbers_.push_back(0);
}

std::string_view JournalRows::line(std::uint64_t key) const {
    const std::uint64_t place = lines_[key] >> kLengthBits;
    // A walk in record order reads the file once; the pages it has left
    // well behind need not stay in memory (a later read maps them again).
    release_.reached(*file_, place);
    return line_apart(key);
}

std::string_view JournalRows::line_apart(std::uint64_t key) const {
    return file_->bytes().substr(lines_[key] >> kLengthBits, lines_[key] & ((std::uint64_t{1} << kLengthBits) - 1));
}

std::string_view JournalRows::field(std::uint64_t key, int n) const {
    if (key != split_key_) {
        split_line_ = line(key);
        field_start_ = start_split(split_line_, fields_);
        next_field_ = 2;
        split_key_ = key;
    }
    while (next_field_ <= n && next_field(split_line_, field_start_, fields_[next_field_])) ++next_field_;
    return fields_[n];
}

std::string_view JournalRows::text(std::uint64_t key, int i) const {
    const Slot& s = slots_[static_cast<std::size_t>(i)];
    const std::string_view v = table::stored_text(field(key, s.source), defs_[static_cast<std::size_t>(i)]);
    // An empty text still points into the line, as a stored one does.
    return v.data() != nullptr ? v : line(key).substr(0, 0);
}

std::string_view JournalRows::text_apart(std::uint64_t key, int i) const {
    const Slot& s = slots_[static_cast<std::size_t>(i)];
    const std::string_view whole = line_apart(key);
    const std::string_view v = table::stored_text(field_of(whole, s.source), defs_[static_cast<std::size_t>(i)]);
    return v.data() != nullptr ? v : whole.substr(0, 0);
}

double JournalRows::number(std::uint64_t key, int i) const {
    switch (slots_[static_cast<std::size_t>(i)].conversion) {
        case Conversion::EntryNumber: return entry_numbers_[key];
        case Conversion::Amount: return columns_->amount(key);
        default: return static_cast<double>(line_numbers_[key]);  // the line number
    }
}

std::int32_t JournalRows::date(std::uint64_t key, int) const { return columns_->date[key]; }

}  // namespace sped::input
