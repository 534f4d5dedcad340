#pragma once
// The journal's rows as BLOCO_G stores them, made on demand. The journal
// columns that the parse fills hold each row's entry date and amount; a row
// adds the place of its export line, its line number and its entry number,
// and its texts are cut from the line again, by the parser's own rules,
// when read. A row costs about 20 bytes here instead of a stored row of 90.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "input/block_fields.h"
#include "run/journal_columns.h"
#include "table/file_bytes.h"
#include "table/pod_array.h"
#include "table/row_deriver.h"

namespace sped::table {
class PageWarmer;  // page_warmer.h
}

namespace sped::input {

class JournalRows final : public table::RowDeriver {
public:
    // The rows of BLOCO_G (g) from lines of `file` and the rows of
    // `columns`, which the parse fills row for row with BLOCO_G.
    JournalRows(const table::Table& g, std::shared_ptr<const table::FileBytes> file,
                std::shared_ptr<const JournalColumns> columns);

    // Room for this many rows, so that the parse never copies the arrays.
    void reserve(std::size_t rows);
    // That room, to be warmed ahead of the parse.
    void warm_reserved(table::PageWarmer& warmer) const;
    // Whether a record can be made from this trimmed line: it lies in the
    // file's bytes (and its number fits the row's place for it).
    bool holds(std::string_view line, long line_number) const {
        return file_->contains(line) && holds_at(place_of(line), line.size(), line_number);
    }
    // Where a line that lies in the file's bytes starts there.
    std::uint64_t place_of(std::string_view line) const {
        return static_cast<std::uint64_t>(line.data() - file_->bytes().data());
    }
    // The same as holds() for a trimmed line of `size` bytes at `place` in
    // the file (its bytes copied out, say).
    bool holds_at(std::uint64_t place, std::size_t size, long line_number) const;
    // The columns' last row as a row made from `line` (one that holds()
    // accepts), with its entry number as stored; returns its key.
    std::uint64_t add(std::string_view line, long line_number, double entry_number) {
        return add_at(place_of(line), line.size(), line_number, entry_number);
    }
    // The same for the line at `place` (one that holds_at() accepts).
    std::uint64_t add_at(std::uint64_t place, std::size_t size, long line_number, double entry_number) {
        lines_.push_back(place << kLengthBits | size);
        line_numbers_.push_back(static_cast<std::uint32_t>(line_number));
        entry_numbers_.push_back(entry_number);
        if (lines_.size() != columns_->size()) out_of_step();
        return lines_.size() - 1;
    }
    // The columns' last row is a row stored in the table instead.
    void skip();

    std::string_view text(std::uint64_t key, int i) const override;
    std::string_view text_apart(std::uint64_t key, int i) const override;
    double number(std::uint64_t key, int i) const override;
    std::int32_t date(std::uint64_t key, int i) const override;

private:
    static constexpr unsigned kLengthBits = 24;
    [[noreturn]] static void out_of_step();
    std::string_view line(std::uint64_t key) const;
    std::string_view line_apart(std::uint64_t key) const;  // no page let go
    // Field n of a row's line: the line of the last row asked for is split
    // only as far as a read has needed.
    std::string_view field(std::uint64_t key, int n) const;

    std::vector<Slot> slots_;
    std::vector<FieldDef> defs_;
    std::shared_ptr<const table::FileBytes> file_;
    std::shared_ptr<const JournalColumns> columns_;  // key r is their row r
    // The arrays the parse grows row by row start a cache line of their
    // own, apart from the fields that threads reading ahead look at.
    alignas(64) table::PodArray<std::uint64_t> lines_;   // by key: place in the file << kLengthBits | length
    table::PodArray<std::uint32_t> line_numbers_;
    table::PodArray<double> entry_numbers_;
    mutable std::uint64_t split_key_ = ~std::uint64_t{0};
    mutable std::string_view split_line_;
    mutable LineFields fields_;
    mutable int next_field_ = 0;             // the first field not split yet
    mutable std::size_t field_start_ = 0;    // where it starts in the line
    // Reads that move forward let the file's pages well behind them go;
    // the diary reads each month's lines twice, so the lag spans a month
    // of a large book.
    mutable table::ForwardRelease release_{std::uint64_t{16} << 20};
};

}  // namespace sped::input
