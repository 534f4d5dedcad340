#include "input/line_lookahead.h"

#include <algorithm>

#include "common/text.h"

namespace sped::input {

LineLookahead::LineLookahead(const table::Table& arq, const JournalRows* journal,
                             const JournalLineReader* reader, unsigned threads, std::size_t batch)
    : arq_(arq), journal_(reader ? journal : nullptr), reader_(reader),
      rows_(static_cast<std::size_t>(std::max(0L, arq.count()))), batch_(std::max<std::size_t>(batch, 1)),
      batches_((rows_ + batch_ - 1) / batch_) {
    threads = std::max(threads, 1u);
    // Two batches a thread: one it fills while the parse reads the other.
    ring_.resize(2 * static_cast<std::size_t>(threads) + 2);
    for (Batch& b : ring_) b.lines.resize(batch_);
    threads_.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) threads_.emplace_back([this] { work(); });
}

LineLookahead::~LineLookahead() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    freed_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void LineLookahead::work() {
    LineFields fields;
    std::string scratch;
    const std::size_t slots = ring_.size();
    for (;;) {
        std::size_t number = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The slot of batch n last held batch n - slots, free once the
            // parse has moved past it.
            freed_.wait(lock, [&] { return stopping_ || next_claim_ >= batches_ || next_claim_ < taking_ + slots; });
            if (stopping_ || next_claim_ >= batches_) return;
            number = next_claim_++;
        }
        Batch& batch = ring_[number % slots];
        fill(batch, number, fields, scratch);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            batch.number = number;
            batch.ready = true;
        }
        filled_.notify_one();  // the parse is the one waiter
    }
}

void LineLookahead::fill(Batch& batch, std::size_t number, LineFields& fields, std::string& scratch) const {
    const std::size_t first = number * batch_;
    const std::size_t end = std::min(rows_, first + batch_);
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
            reader_->read(line.text, recno, fields, scratch, line.values);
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
        const Batch& batch = ring_[number % ring_.size()];
        {
            std::unique_lock<std::mutex> lock(mutex_);
            taking_ = number;
            freed_.notify_all();
            filled_.wait(lock, [&] { return batch.ready && batch.number == number; });
        }
        current_ = &batch;
        current_number_ = number;
    }
    return current_->lines[i - number * batch_];
}

}  // namespace sped::input
