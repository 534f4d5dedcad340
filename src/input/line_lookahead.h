#pragma once
// The raw lines of ARQ_000 read ahead of the parse by threads of their own:
// each view row's trimmed line and, for a journal line that the journal
// rows hold, its values as the journal reader gives them. The threads fill
// batches of consecutive records ahead of the parse and never change a
// table; the parse takes the lines in record order and does everything
// that has an order (rows, ids, entries) itself.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "common/ordered_work.h"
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

    // The line of record `recno`; records are taken in order from 1 (a
    // record taken out of order comes back unread). The line stays valid
    // until the next take.
    const Line& take(long recno);

private:
    // Each batch on cache lines of its own: a thread fills one while the
    // parse reads another.
    struct alignas(64) Batch {
        std::vector<Line> lines;
        LineFields fields;    // the split of the line in hand
        std::string scratch;  // the reader's
    };
    void fill(Batch& batch, std::size_t number) const;

    const table::Table& arq_;
    const JournalRows* journal_;
    const JournalLineReader* reader_;
    std::size_t rows_;
    std::size_t batch_;
    std::vector<Batch> ring_;
    const Batch* current_ = nullptr;  // the parse's batch
    std::size_t current_number_ = 0;
    const Line unread_{};
    std::unique_ptr<OrderedWork> work_;  // last: its threads stop before the ring goes
};

}  // namespace sped::input
