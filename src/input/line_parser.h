#pragma once
// The line parser FCONTACAMPOS with what it keeps across the lines of one
// parse: the field handles of the nine block tables, resolved once, the
// field views of the current record and the block flags VTEMA to VTEMI.
#include <array>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "input/block_fields.h"
#include "input/journal_line.h"
#include "input/journal_rows.h"
#include "input/line_lookahead.h"
#include "run/journal_columns.h"
#include "run/run.h"
#include "table/table.h"

namespace sped::input {

class LineParser {
public:
    // The nine block tables must be open (ABREBLOCO).
    explicit LineParser(Run& run);

    // Where a line lies in the export when it is a copy of the export's
    // bytes rather than a view of them: none.
    static constexpr std::uint64_t kNowhere = ~std::uint64_t{0};

    // Parses one trimmed raw line of export line `line_number`: appends at
    // most one row to one block table and at most one error entry. The
    // current work area stays as it was. A line copied out of the export
    // comes with its place there; any other line is taken as it stands
    // (a view of the export is found there by its address).
    void parse(std::string_view line, long line_number, std::uint64_t place = kNowhere);
    // The same for a journal line that journal_rows() holds (at `place` in
    // the export), its values read ahead (with journal_reader()) and its
    // codes' ids in the columns given to fill_journal worked out.
    void parse_journal(std::string_view line, std::uint64_t place, long line_number, const JournalValues& values,
                       const JournalCodeIds& ids);
    // The same for a line of another block whose row the look-ahead built
    // (LineLookahead::encoded), with its field count and whether a number
    // was too wide for its field: the row is appended as parse() stores it.
    void parse_encoded(std::string_view line, long line_number, std::string_view row, int count, bool too_wide);
    // The block tables and their slots, for the look-ahead to build rows.
    LineLookahead::Blocks blocks_ahead() const;
    // parse_journal for a run of lines the look-ahead gives whole
    // (LineLookahead::journal_run), export lines `first_line_number` on,
    // one after another.
    void parse_journal_run(std::span<const LineLookahead::Line> lines, long first_line_number,
                           LineLookahead& ahead);

    // The block flag of a letter: a record of it has been stored.
    bool stored(char letter) const { return flags_[letter - 'A']; }

    // From now on every row stored in BLOCO_G also enters these columns,
    // its values read back as stored, so that they are the journal columns
    // of the table once the parse is over.
    void fill_journal(JournalColumns& columns) { journal_ = &columns; }

    // From now on a journal line that lies in the bytes of `file` (the
    // export, as ARQ_000 views it) is kept in BLOCO_G as a derived row
    // (journal_rows.h): its numbers and date as converted now, its texts
    // taken again from the line whenever they are read.
    // `columns` are those given to fill_journal; `rows` the most journal
    // lines the parse can meet (the raw lines).
    void derive_journal(std::shared_ptr<const table::FileBytes> file,
                        std::shared_ptr<const JournalColumns> columns, std::size_t rows);
    // The room derive_journal() set aside for the journal rows, to be
    // warmed ahead of the parse.
    void warm_reserved(table::PageWarmer& warmer) const {
        if (journal_rows_) journal_rows_->warm_reserved(warmer);
    }
    // The journal rows and their reader once derive_journal() is called,
    // else null.
    const JournalRows* journal_rows() const { return journal_rows_.get(); }
    const JournalLineReader* journal_reader() const { return reader_.get(); }

private:
    struct Block {
        table::Table* table = nullptr;
        const RecordRule* rule = nullptr;
        std::vector<Slot> slots;  // in the table's field order
    };

    void store(Block& block, long line_number, bool& too_wide);
    // A journal line as a derived row: its numbers and date converted, its texts left in the line.
    void store_derived(std::uint64_t place, std::size_t size, long line_number, const JournalValues& values,
                       const JournalCodeIds& ids);
    // The ids of the line's codes in the journal columns.
    JournalCodeIds code_ids(std::string_view debit, std::string_view credit, std::string_view history);
    void add_journal_row(std::int32_t date, double amount, const JournalCodeIds& ids);
    void add_journal_row(const JournalValues& values, const JournalCodeIds& ids);
    // The parser's entry of a stored line, if any.
    void report(char letter, const RecordRule& rule, int count, bool too_wide, long line_number);

    Run& run_;
    std::array<Block, 9> blocks_;
    std::array<bool, 9> flags_{};
    JournalColumns* journal_ = nullptr;
    std::shared_ptr<JournalRows> journal_rows_;
    std::unique_ptr<JournalLineReader> reader_;
    JournalLine journal_line_;
    table::Field g_amount_, g_debit_, g_credit_, g_history_;
    JournalReadScratch scratch_;
    // VCAMPO: the fields of the current record, 1-based, views into the line.
    LineFields fields_;
};

}  // namespace sped::input
