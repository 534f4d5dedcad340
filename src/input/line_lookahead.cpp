#include "input/line_lookahead.h"

#include <algorithm>

#include "common/text.h"

namespace sped::input {

LineLookahead::LineLookahead(const table::Table& arq, const JournalRows* journal,
                             const JournalLineReader* reader, unsigned threads, std::size_t batch)
    : arq_(arq), journal_(reader ? journal : nullptr), reader_(reader),
      rows_(static_cast<std::size_t>(std::max(0L, arq.count()))), batch_(std::max<std::size_t>(batch, 1)) {
    threads = std::max(threads, 1u);
    // Two batches a thread: one it fills while the parse reads another.
    // Each batch is sized by the thread that first fills it, which then
    // takes the fresh pages' faults.
    ring_.resize(2 * static_cast<std::size_t>(threads) + 2);
    work_ = std::make_unique<OrderedWork>((rows_ + batch_ - 1) / batch_, ring_.size(), threads,
                                          [this](std::size_t number, std::size_t slot) { fill(ring_[slot], number); });
}

void LineLookahead::fill(Batch& batch, std::size_t number) const {
    if (batch.lines.size() < batch_) batch.lines.resize(batch_);
    const std::size_t first = number * batch_;
    const std::size_t end = std::min(rows_, first + batch_);
    batch.accounts.clear();
    batch.histories.clear();
    for (std::size_t r = first; r < end; ++r) {
        Line& line = batch.lines[r - first];
        line.journal = false;
        const long recno = static_cast<long>(r + 1);
        std::string_view bytes;
        line.read = arq_.view_line(recno, bytes);
        if (!line.read) continue;
        line.text = trim(bytes);
        if (journal_ == nullptr || line.text.size() < 2 || line.text[1] != 'G' || !journal_->holds(line.text, recno))
            continue;
        // A line the reader cannot read is left to the parse, which then
        // meets the same failure in its own place.
        try {
            reader_->read(line.text, recno, batch.fields, batch.scratch, line.values);
            line.debit = batch.accounts.id_of(line.values.debit);
            line.credit = batch.accounts.id_of(line.values.credit);
            line.history = batch.histories.id_of(line.values.history);
            line.journal = true;
        } catch (...) {
            line.journal = false;
        }
    }
}

const LineLookahead::Line& LineLookahead::take(long recno) {
    // A record outside the table, or one behind the batch in hand, is left
    // to the parse.
    if (recno < 1 || static_cast<std::size_t>(recno) > rows_) return unread_;
    const std::size_t i = static_cast<std::size_t>(recno - 1);
    const std::size_t number = i / batch_;
    if (current_ != nullptr && number < current_number_) return unread_;
    if (current_ == nullptr || number != current_number_) {
        current_ = &ring_[work_->take(number)];
        current_number_ = number;
        account_ids_.assign(current_->accounts.size(), kUnknown);
        history_ids_.assign(current_->histories.size(), kUnknown);
    }
    return current_->lines[i - number * batch_];
}

JournalCodeIds LineLookahead::code_ids(const Line& line, JournalColumns& columns) {
    auto id = [](std::vector<std::uint32_t>& ids, std::uint32_t place, const CodeList& batch, CodeList& list) {
        std::uint32_t& known = ids[place];
        if (known == kUnknown) known = list.id_of(batch.text(place));
        return known;
    };
    JournalCodeIds ids;
    ids.debit = id(account_ids_, line.debit, current_->accounts, columns.accounts);
    ids.credit = id(account_ids_, line.credit, current_->accounts, columns.accounts);
    ids.history = id(history_ids_, line.history, current_->histories, columns.histories);
    return ids;
}

}  // namespace sped::input
