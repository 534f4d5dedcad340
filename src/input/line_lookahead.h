#pragma once
// The raw lines of ARQ_000 read ahead of the parse by threads of their own:
// each view row's trimmed line and, for a journal line that the journal
// rows hold, its values as the journal reader gives them. The threads fill
// batches of consecutive records ahead of the parse and never change a
// table; the parse takes the lines in record order and does everything
// that has an order (rows, ids, entries) itself. A code of a journal line
// that a copy of the journal's code lists, made by the parse now and then,
// already holds comes with its id; a batch lists the distinct others, and
// the parse looks them up once a batch, the first time it meets them, so
// every code gets the id a lookup line by line gives it. The threads also
// build the rows of the records of other blocks, but for book records,
// encoded as the parse would store them, so the parse only appends them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "common/ordered_work.h"
#include "input/journal_line.h"
#include "input/journal_rows.h"
#include "run/journal_columns.h"
#include "table/file_bytes.h"
#include "table/pod_array.h"
#include "table/table.h"

namespace sped::input {

class LineLookahead {
public:
    struct Line {
        std::string_view text;
        std::uint64_t place = 0;  // of a line read: where text starts in the export
        JournalValues values;
        // A journal line's codes: debit, credit (accounts), history
        // (histories), each kKnownId with its id in the copy of the
        // columns' lists, else its place in its batch's lists of the
        // distinct codes the copy lacked.
        std::uint32_t debit = 0, credit = 0, history = 0;
        // text holds the row's trimmed line (else the parse reads the row):
        // a copy of the export's bytes, or a view of them.
        bool read = false;
        bool journal = false;  // a journal line the journal rows hold, with its values ready
        // A record of another block built ahead (see encoded()): values
        // gives its field count and whether a number was too wide.
        bool encoded = false;
        std::uint32_t encoded_at = 0, encoded_size = 0;  // in its batch's bytes
    };

    // The block tables and their slots by letter (A to I), whose records
    // other than journal and book records the threads build ahead, and the
    // run's epoch year for their dates. The tables must not change their
    // fields while the look-ahead lives.
    struct Blocks {
        std::array<const table::Table*, 9> tables{};
        std::array<const std::vector<Slot>*, 9> slots{};
        int epoch = 0;
    };

    // For records 1 to count() of `arq`, which must not change while the
    // look-ahead lives; `threads` threads (at least one), `batch` records a
    // batch. Journal lines are read only when `journal` and `reader` are
    // set; their codes' ids (code_ids) are those of `columns`' code lists,
    // which only the parse changes, on the thread that takes the lines.
    // With `blocks`, the records of other blocks are built ahead. The
    // threads are those of `crew` when one is given, else threads of their own.
    LineLookahead(const table::Table& arq, const JournalRows* journal, const JournalLineReader* reader,
                  unsigned threads, std::size_t batch, JournalColumns* columns = nullptr,
                  const Blocks* blocks = nullptr, HelperCrew* crew = nullptr);

    // The line of record `recno`; records are taken in order from 1 (a
    // record taken out of order comes back unread). The line stays valid
    // until the next take.
    const Line& take(long recno);

    // The row of a line taken last that holds a record built ahead, as
    // its block table's row encoder gave it (Table::append_encoded).
    std::string_view encoded(const Line& line) const {
        return std::string_view(current_->encoded).substr(line.encoded_at, line.encoded_size);
    }

    // The ids in the columns' code lists of the codes of a journal line
    // taken last.
    JournalCodeIds code_ids(const Line& line);
    // The same for a line of a journal run (journal_run), whose batch has
    // every code's id at hand.
    JournalCodeIds run_ids(const Line& line) const {
        return {known_id(line.debit, account_ids_), known_id(line.credit, account_ids_),
                known_id(line.history, history_ids_)};
    }

    // The lines of the batch of record `recno`, taken last, from it to the
    // batch's end, when every line of the batch is a journal line with its
    // values ready and nothing for the parse to report (its field count
    // within the rule's, no number too wide): the parse may store them one
    // after another without taking each. Empty otherwise.
    std::span<const Line> journal_run(long recno) const;

private:
    // Each batch on cache lines of its own: a thread fills one while the
    // parse reads another.
    struct alignas(64) Batch {
        Line* lines = nullptr;  // room for a batch, in lines_
        LineFields fields;    // the split of the line in hand
        JournalLine read;     // the line in hand as the reader gives it
        JournalReadScratch scratch;  // the reader's
        CodeList accounts, histories;  // the journal lines' distinct codes the copy lacked
        std::vector<std::uint32_t> account_ids, history_ids;  // theirs, by place: kUnknown
        // Every journal line of the batch is read ahead, so the codes the
        // copy lacks first appear in the order of their places: the parse
        // looks them all up when it takes the batch.
        bool plain = true;
        bool journal_only = true;  // see journal_run
        std::size_t first = 0;     // the batch's first record, less one
        std::string encoded;       // the rows built ahead, one after the other
        // The export's bytes of the batch's lines, copied out at once.
        std::unique_ptr<char[]> copy;
        std::size_t copy_room = 0;
        std::array<std::unique_ptr<table::RowEncoder>, 9> encoders;  // by letter, made when first needed
    };
    // A copy of the columns' code lists, which the threads read while the
    // parse adds to the lists themselves.
    struct Known {
        CodeList accounts, histories;
    };
    void fill(Batch& batch, std::size_t number) const;
    // Copies the export's bytes of records first + 1 to end into the
    // batch at once, when they are views of its mapping; their offset in
    // the export, else kNotCopied.
    std::size_t copy_lines(Batch& batch, std::size_t first, std::size_t end) const;
    static constexpr std::size_t kNotCopied = ~std::size_t{0};
    // Builds the row of the record of line `recno` into the batch; false
    // when the parse is to store it itself.
    bool encode(Batch& batch, Line& line, long recno) const;
    std::shared_ptr<const Known> known() const;
    void copy_known();
    // Gives the columns' lists every code of the chart and of the standard
    // histories stored so far, once, when the first batch names codes the
    // copy lacks: the journal names mostly those, so the copy made next
    // holds them and later batches come with their ids.
    void seed_codes();

    const table::Table& arq_;
    std::shared_ptr<const table::FileBytes> file_;  // the export ARQ_000 views
    const JournalRows* journal_;
    const JournalLineReader* reader_;
    const RecordRule* journal_rule_;
    const Blocks* blocks_;
    std::size_t rows_;
    std::size_t batch_;
    std::vector<Batch> ring_;
    table::PodArray<Line> lines_;  // room only: each batch's lines are written before they are read
    const Batch* current_ = nullptr;  // the parse's batch
    std::size_t current_number_ = 0;
    // The ids of the current batch's codes, by place; kUnknown until met.
    static constexpr std::uint32_t kUnknown = 0xffffffffu;
    static constexpr std::uint32_t kKnownId = 0x80000000u;  // a Line's code that is an id
    std::vector<std::uint32_t> account_ids_, history_ids_;
    // A Line's code: its id, or its place in `ids` of a batch whose codes are all known.
    static std::uint32_t known_id(std::uint32_t code, const std::vector<std::uint32_t>& ids) {
        return (code & kKnownId) != 0 ? code & ~kKnownId : ids[code];
    }
    bool ids_known_ = false;  // every place of the current batch has its id
    bool seeded_ = false;     // seed_codes has run
    JournalColumns* columns_;
    mutable std::mutex known_mutex_;
    std::shared_ptr<const Known> known_;  // under known_mutex_
    std::size_t known_codes_ = 0;          // the codes the copy holds
    const Line unread_{};
    std::unique_ptr<OrderedWork> work_;  // last: its threads stop before the ring goes
};

}  // namespace sped::input
