/*
 * Runs make() for each piece through OrderedWork and appends the pieces' lines, in piece order, on
 * the calling thread. threads_ is 0 below helpers_from_lines journal lines.
 */
#include "ecd/line_pieces.h"

#include "common/ordered_work.h"
#include "records/line_append.h"

namespace sped {

LinePieces::LinePieces(Run& run, std::size_t journal_lines)
    : run_(run),
      threads_(journal_lines >= run.st.settings.helpers_from_lines ? OrderedWork::threads_for(kMostHelpers) : 0),
      slots_(2 * static_cast<std::size_t>(threads_) + 2) {}

void LinePieces::write(const TableDef& target, std::size_t n,
                       const std::function<void(std::size_t, std::size_t, LinePiece&)>& make) {
    std::vector<LinePiece> pieces(slots_);
    OrderedWork work(n, slots_, threads_, [&](std::size_t number, std::size_t slot) {
        LinePiece& out = pieces[slot];
        // Slots are reused by later pieces, so the earlier piece's lines and failure are cleared.
        out.bytes_.clear();
        out.ends_.clear();
        out.failure_ = nullptr;
        try {
            make(number, slot, out);
        } catch (...) {
            out.failure_ = std::current_exception();
        }
    });
    for (std::size_t number = 0; number < n; ++number) {
        const LinePiece& piece = pieces[work.take(number)];
        std::size_t from = 0;
        for (const std::size_t end : piece.ends_) {
            append_line(run_, target, std::string_view(piece.bytes_).substr(from, end - from));
            from = end;
        }
        // Rethrown only after the lines made before the failure are appended; later pieces are not
        // appended.
        if (piece.failure_) std::rethrow_exception(piece.failure_);
    }
}

}  // namespace sped
