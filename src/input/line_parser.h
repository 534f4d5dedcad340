#pragma once
// The line parser FCONTACAMPOS with what it keeps across the lines of one
// parse: the field handles of the nine block tables, resolved once, the
// field views of the current record and the block flags VTEMA to VTEMI.
#include <array>
#include <string_view>
#include <vector>

#include "input/record_rules.h"
#include "run/journal_columns.h"
#include "run/run.h"
#include "table/table.h"

namespace sped::input {

class LineParser {
public:
    // The nine block tables must be open (ABREBLOCO).
    explicit LineParser(Run& run);

    // Parses one trimmed raw line of export line `line_number`: appends at
    // most one row to one block table and at most one error entry. The
    // current work area stays as it was.
    void parse(std::string_view line, long line_number);

    // The block flag of a letter: a record of it has been stored.
    bool stored(char letter) const { return flags_[letter - 'A']; }

    // From now on every row stored in BLOCO_G also enters these columns,
    // its values read back as stored, so that they are the journal columns
    // of the table once the parse is over.
    void fill_journal(JournalColumns& columns) { journal_ = &columns; }

private:
    // One field of a block table and where its value comes from.
    struct Slot {
        table::Field field;
        int source;             // export field number; 0 for the line number
        Conversion conversion;
        int width;
        int decimals;
        double safe_below;      // number fields: every smaller magnitude fits
        // The number text of the field's width and decimals would not be
        // asterisks, so the field can hold the value.
        bool fits(double x) const;
    };
    struct Block {
        table::Table* table = nullptr;
        const RecordRule* rule = nullptr;
        std::vector<Slot> slots;  // in the table's field order
    };

    void store(Block& block, long line_number, bool& too_wide);
    void add_journal_row(const table::Table& g, Date date);

    Run& run_;
    std::array<Block, 9> blocks_;
    std::array<bool, 9> flags_{};
    JournalColumns* journal_ = nullptr;
    table::Field g_amount_, g_debit_, g_credit_, g_history_;
    // VCAMPO: the fields of the current record, 1-based, views into the line.
    std::array<std::string_view, kMaxFields + 1> fields_;
};

}  // namespace sped::input
