#include "ecd/lines_ahead.h"

#include "common/ordered_work.h"
#include "records/line_append.h"

namespace sped {

namespace {
// No page warmer runs beside a writer's walk: two helpers more than other
// walks take, with the writer, keep seven of eight cores busy.
constexpr unsigned kLinesAheadHelpers = kMostHelpers + 2;
}  // namespace

LinesAhead::LinesAhead(Run& run, std::size_t journal_lines)
    : run_(run),
      threads_(journal_lines >= run.st.settings.ahead_from_lines ? OrderedWork::threads_for(kLinesAheadHelpers) : 0),
      slots_(2 * static_cast<std::size_t>(threads_) + 2) {}

void LinesAhead::write(const TableDef& target, std::size_t n,
                       const std::function<void(std::size_t, std::size_t, LineBatch&)>& make,
                       const std::function<void(std::size_t)>& before) {
    std::vector<LineBatch> batches(slots_);
    // The batches fill blocks lent by the run, which keep their room from
    // one walk to the next.
    std::vector<LineBlock> blocks = run_.line_buffers.lend_blocks(slots_);
    for (std::size_t k = 0; k < slots_; ++k) batches[k].lines_ = std::move(blocks[k]);
    struct GiveBack {
        Run& run;
        std::vector<LineBatch>& batches;
        std::vector<LineBlock>& blocks;
        ~GiveBack() {
            for (std::size_t k = 0; k < batches.size(); ++k) blocks[k] = std::move(batches[k].lines_);
            run.line_buffers.give_back(blocks);
        }
    } give_back{run_, batches, blocks};
    OrderedWork work(run_.helpers, n, slots_, threads_, [&](std::size_t number, std::size_t slot) {
        LineBatch& out = batches[slot];
        out.lines_.clear();
        out.failure_ = nullptr;
        try {
            make(number, slot, out);
        } catch (...) {
            out.failure_ = std::current_exception();
        }
    });
    for (std::size_t number = 0; number < n; ++number) {
        const LineBatch& batch = batches[work.take(number)];
        if (before) before(number);
        if (LineBuffer* buffer = run_.line_buffers.of(target.area))
            buffer->append_block(batch.lines_);
        else
            batch.lines_.each([&](std::string_view line) { append_line(run_, target, line); });
        if (batch.failure_) std::rethrow_exception(batch.failure_);
    }
}

}  // namespace sped
