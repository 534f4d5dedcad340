#pragma once
// The raw lines of ARQ_000 read ahead of the parse by threads of their own:
// each view row's trimmed line and, for a journal line that the journal
// rows hold, its values as the journal reader gives them. The threads fill
// a ring of batches of consecutive records ahead of the parse and never
// change a table; the parse takes the lines in record order from the ring
// and does everything that has an order (rows, ids, entries) itself.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "input/journal_line.h"
#include "input/journal_rows.h"
#include "table/table.h"

namespace sped::input {

class LineLookahead {
public:
    struct Line {
        bool read = false;     // text holds the row's trimmed line (else the parse reads the row)
        bool journal = false;  // a journal line the journal rows hold, with its values ready
        std::string_view text;
        JournalLine values;
    };

    // For records 1 to count() of `arq`, which must not change while the
    // look-ahead lives; `threads` threads (at least one), `batch` records a
    // batch. Journal lines are read only when `journal` and `reader` are set.
    LineLookahead(const table::Table& arq, const JournalRows* journal, const JournalLineReader* reader,
                  unsigned threads, std::size_t batch);
    ~LineLookahead();  // stops and waits for the threads
    LineLookahead(const LineLookahead&) = delete;
    LineLookahead& operator=(const LineLookahead&) = delete;

    // The line of record `recno`; records are taken in order from 1 (a
    // record taken out of order comes back unread). The line stays valid
    // until the next take.
    const Line& take(long recno);

private:
    struct Batch {
        std::vector<Line> lines;
        std::size_t number = 0;  // the batch it holds once ready
        bool ready = false;
    };
    void work();
    void fill(Batch& batch, std::size_t number, LineFields& fields, std::string& scratch) const;

    const table::Table& arq_;
    const JournalRows* journal_;
    const JournalLineReader* reader_;
    std::size_t rows_;
    std::size_t batch_;
    std::size_t batches_;
    std::vector<Batch> ring_;

    std::mutex mutex_;
    std::condition_variable filled_;  // a batch is ready
    std::condition_variable freed_;   // the parse has moved on, or the end has come
    std::size_t next_claim_ = 0;      // under mutex_: the next batch for a thread
    std::size_t taking_ = 0;          // under mutex_: the batch the parse reads; the slots of earlier ones are free
    bool stopping_ = false;           // under mutex_
    std::vector<std::thread> threads_;

    const Batch* current_ = nullptr;  // the parse's batch
    const Line unread_{};
    std::size_t current_number_ = 0;
};

}  // namespace sped::input
