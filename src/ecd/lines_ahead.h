#pragma once
// The lines of a long writer walk built in batches ahead of their line
// table: on helper threads for a large journal, else one batch at a time
// on the writer's own thread, and appended to the table in batch order
// either way, so the table receives the same lines in the same order.
#include <cstddef>
#include <exception>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/table_def.h"
#include "records/record.h"
#include "run/line_buffer.h"
#include "run/run.h"

namespace sped {

// The lines of one batch, in the form of the line buffer they go to; on
// cache lines of its own, since a thread fills one while the writer reads
// another.
class alignas(64) LineBatch {
public:
    void add(std::string_view line) { lines_.add(line); }
    // The record as rec.build gives it, written into the batch at once.
    void add_record(const records::RecordBuilder& rec, std::string_view id,
                    std::initializer_list<std::string_view> fields) {
        rec.build_into(lines_, id, fields);
    }

private:
    friend class LinesAhead;
    LineBlock lines_;
    std::exception_ptr failure_;
};

class LinesAhead {
public:
    // Helper threads when the journal has `journal_lines` or more
    // (Settings::ahead_from_lines).
    LinesAhead(Run& run, std::size_t journal_lines);

    // Result slots of the batches in hand at once; make() is told its slot,
    // so per-slot scratch is never shared between threads.
    std::size_t slots() const { return slots_; }
    // Whether the batches are built on helper threads.
    bool helpers() const { return threads_ > 0; }

    // Builds batches 0 to n-1, make(batch, slot, out), and appends their
    // lines to `target` in order; before(batch), when given, runs on the
    // writer's thread just before a batch's lines are appended. make must
    // touch nothing the writer changes meanwhile. A batch that fails hands
    // on the lines it made before the failure, then the failure.
    void write(const TableDef& target, std::size_t n,
               const std::function<void(std::size_t batch, std::size_t slot, LineBatch& out)>& make,
               const std::function<void(std::size_t batch)>& before = {});

private:
    Run& run_;
    unsigned threads_;
    std::size_t slots_;
};

}  // namespace sped
