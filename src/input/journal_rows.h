#pragma once
// The journal's rows as BLOCO_G stores them, made on demand from the export
// lines they were parsed from: a row costs the place of its line and its
// numbers and entry date instead of its stored bytes. The numbers and the
// date are kept as the parse stored them; the texts, which few walks read,
// are taken again from the line, by the parser's own rules, when read.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "input/block_fields.h"
#include "run/run.h"
#include "table/file_bytes.h"
#include "table/pod_array.h"
#include "table/row_deriver.h"

namespace sped::input {

class JournalRows final : public table::RowDeriver {
public:
    // The rows of BLOCO_G (g) from lines of `file`, which the rows keep.
    JournalRows(const Run& run, const table::Table& g, std::shared_ptr<const table::FileBytes> file);

    // Room for this many rows, so that the parse never copies the arrays.
    void reserve(std::size_t rows);
    // Whether a record can be made from this trimmed line: it lies in the
    // file's bytes (and its number fits the row's place for it).
    bool holds(std::string_view line, long line_number) const;
    // The number fields that the parse converts from the line (the entry
    // number and the amount), in field order.
    const std::vector<int>& number_fields() const { return number_fields_; }
    // The key of a new row parsed from `line` (one that holds() accepts),
    // with its entry date (the conversion of field 3) and the stored values
    // of its number_fields().
    std::uint64_t add(std::string_view line, long line_number, Date entry_date, const double* numbers);

    std::string_view text(std::uint64_t key, int i) const override;
    double number(std::uint64_t key, int i) const override;
    std::int32_t date(std::uint64_t key, int i) const override;

private:
    static constexpr unsigned kLengthBits = 24;
    std::string_view line(std::uint64_t key) const;
    // Field n of a row's line: the line of the last row asked for is split
    // only as far as a read has needed.
    std::string_view field(std::uint64_t key, int n) const;

    const Run& run_;
    std::vector<Slot> slots_;
    std::vector<FieldDef> defs_;
    std::vector<int> number_fields_;
    std::vector<int> number_at_;             // by field: its place in number_fields_, or -1
    std::shared_ptr<const table::FileBytes> file_;
    table::PodArray<std::uint64_t> lines_;   // by key: place in the file << kLengthBits | length
    table::PodArray<std::uint32_t> line_numbers_;  // by key
    table::PodArray<std::int32_t> dates_;    // by key: the entry date's serial
    table::PodArray<double> numbers_;        // by key, number_fields().size() each
    mutable std::uint64_t split_key_ = ~std::uint64_t{0};
    mutable std::string_view split_line_;
    mutable LineFields fields_;
    mutable int next_field_ = 0;             // the first field not split yet
    mutable std::size_t field_start_ = 0;    // where it starts in the line
    // Reads that move forward let the file's pages well behind them go.
    mutable table::ForwardRelease release_;
};

}  // namespace sped::input
