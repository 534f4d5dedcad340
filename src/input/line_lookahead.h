#pragma once
// The raw lines of ARQ_000 read ahead of the parse by threads of their own:
// each view row's trimmed line and, for a journal line that the journal
// rows hold, its values as the journal reader gives them. The threads fill
// batches of consecutive records ahead of the parse and never change a
// table; the parse takes the lines in record order and does everything
// that has an order (rows, ids, entries) itself. A batch lists the
// distinct codes of its journal lines, so that the parse looks each up in
// the journal's code lists once a batch, the first time it meets it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "common/ordered_work.h"
#include "input/journal_line.h"
#include "input/journal_rows.h"
#include "run/journal_columns.h"
#include "table/table.h"

namespace sped::input {

class LineLookahead {
public:
    struct Line {
        bool read = false;     // text holds the row's trimmed line (else the parse reads the row)
        bool journal = false;  // a journal line the journal rows hold, with its values ready
        std::string_view text;
        JournalLine values;
        // A journal line's codes as places in its batch's lists of distinct
        // codes: debit, credit (accounts), history (histories).
        std::uint32_t debit = 0, credit = 0, history = 0;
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

    // The ids in `columns`' code lists of the codes of a journal line taken
    // last, each code of the batch looked up there the first time the
    // batch meets it, so that new codes get their ids in the order of the
    // lines, as a lookup line by line gives them.
    JournalCodeIds code_ids(const Line& line, JournalColumns& columns);

private:
    // Each batch on cache lines of its own: a thread fills one while the
    // parse reads another.
    struct alignas(64) Batch {
        std::vector<Line> lines;
        LineFields fields;    // the split of the line in hand
        std::string scratch;  // the reader's
        CodeList accounts, histories;  // the journal lines' distinct codes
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
    // The ids of the current batch's codes, by place; kUnknown until met.
    static constexpr std::uint32_t kUnknown = 0xffffffffu;
    std::vector<std::uint32_t> account_ids_, history_ids_;
    const Line unread_{};
    std::unique_ptr<OrderedWork> work_;  // last: its threads stop before the ring goes
};

}  // namespace sped::input
