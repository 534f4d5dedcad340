#pragma once
// The lines of a long writer walk built in pieces ahead of their line
// table: on helper threads for a large journal, else one piece at a time
// on the writer's own thread, and appended to the table in piece order
// either way, so the table receives the same lines in the same order.
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/table_def.h"
#include "run/run.h"

namespace sped {

// The lines of one piece, back to back, and where each ends; on cache
// lines of its own, since a thread fills one while the writer reads another.
class alignas(64) LinePiece {
public:
    void add(std::string_view line) {
        bytes_.append(line);
        ends_.push_back(bytes_.size());
    }

private:
    friend class LinePieces;
    std::string bytes_;
    std::vector<std::size_t> ends_;
    std::exception_ptr failure_;
};

class LinePieces {
public:
    // Helper threads when the journal has `journal_lines` or more
    // (Settings::helpers_from_lines).
    LinePieces(Run& run, std::size_t journal_lines);

    // Result slots of the pieces in hand at once; make() is told its slot,
    // so per-slot scratch is never shared between threads.
    std::size_t slots() const { return slots_; }

    // Builds pieces 0 to n-1, make(piece, slot, out), and appends their
    // lines to `target` in order. make must touch nothing the writer
    // changes meanwhile. A piece that fails hands on the lines it made
    // before the failure, then the failure.
    void write(const TableDef& target, std::size_t n,
               const std::function<void(std::size_t piece, std::size_t slot, LinePiece& out)>& make);

private:
    Run& run_;
    unsigned threads_;
    std::size_t slots_;
};

}  // namespace sped
