// VERIST000: every raw line through the line parser, then the missing blocks.
#include <algorithm>
#include <memory>
#include <span>
#include <string>

#include "common/ordered_work.h"
#include "common/tables.h"
#include "common/text.h"
#include "input/line_lookahead.h"
#include "input/line_parser.h"
#include "input/loading.h"
#include "run/error_table.h"
#include "run/journal_columns.h"
#include "run/walk_bar.h"
#include "table/file_bytes.h"
#include "table/huge_pages.h"
#include "table/page_warmer.h"

namespace sped {

namespace {
// The warmer's thread pays from a few thousand lines on, well before the
// parse's own helpers. It hears of the parse's progress every 64th of the
// lines (a power of two, so the test is a mask), from 1,024 to 16,384.
constexpr std::size_t kWarmFrom = 8192;
long warm_step(std::size_t lines) {
    long step = 1024;
    while (step < 16384 && static_cast<std::size_t>(step) * 128 <= lines) step *= 2;
    return step;
}

// The threads that read ahead are what the parse waits for: they take one
// more than other walks, so that with the warmer's two threads and the
// parse they keep an eight-core machine busy.
constexpr unsigned kLookaheadHelpers = kMostHelpers + 1;

// Lines are read ahead in batches of a 256th of the lines, from 256 to 4,096.
std::size_t ahead_batch(std::size_t lines) { return std::clamp<std::size_t>(lines / 256, 256, 4096); }
}  // namespace

void VERIST000(Run& run) {
    SPED_PROC(run, "VERIST000");
    input::LineParser parser(run);  // the block flags VTEMA to VTEMI start false

    run.ws.select(1);
    table::Table& arq = run.ws.current();
    const double n = static_cast<double>(arq.count());

    // The journal columns are filled as BLOCO_G is, so the checks and the
    // writers need not read the table once more; sized for a journal of
    // every line.
    table::Table& g = run.ws.area(tables::BLOCO_G.area);
    const long g_before = g.count();
    auto columns = std::make_shared<JournalColumns>();
    const auto most = static_cast<std::size_t>(arq.count());
    // Their fresh pages, and those of the rows below, are faulted in by a
    // thread of their own a little ahead of the parse.
    table::PageWarmer warmer;
    auto size_up = [most, &warmer](auto& column) {
        column.reserve(most);
        table::advise_huge_pages(column.data(), most * sizeof(column[0]));
        warmer.add(column.data(), most * sizeof(column[0]));
    };
    size_up(columns->date);
    size_up(columns->amount_cents);
    size_up(columns->debit);
    size_up(columns->credit);
    size_up(columns->history);
    parser.fill_journal(*columns);
    // Room for every line the parse could add to the rows already there: the
    // warmer writes into the room, which must not move while it does.
    g.reserve(static_cast<std::size_t>(g_before) + most);
    // The journal rows keep their texts in the export's lines instead of
    // a stored copy: few walks read them, and those read them once.
    const std::shared_ptr<const table::FileBytes> file = arq.imported_file();
    if (file) parser.derive_journal(file, columns, most);
    g.warm_reserved(warmer);
    parser.warm_reserved(warmer);
    const bool helpers = most >= run.st.settings.ahead_from_lines;
    if (most >= kWarmFrom) warmer.start(most, most / 16, static_cast<std::size_t>(warm_step(most)));
    arq.go_top();
    ESBARRA(run, 0);

    // The lines, the values of the journal lines and the rows of the other
    // blocks' records are read ahead by the run's helper threads while the
    // loop stores them in order. The blocks outlive the threads, which read
    // them until the look-ahead is gone, a runtime failure's unwinding too.
    const input::LineLookahead::Blocks blocks = parser.blocks_ahead();
    std::unique_ptr<input::LineLookahead> ahead;
    const unsigned threads = OrderedWork::threads_for(kLookaheadHelpers);
    if (threads > 0 && helpers)
        ahead = std::make_unique<input::LineLookahead>(arq, parser.journal_rows(), parser.journal_reader(), threads,
                                                       ahead_batch(most), columns.get(), &blocks, &run.helpers);
    // The lines read ahead come from copies of the export's bytes, so its
    // pages are mapped only for the lines this loop views in place; those
    // it has passed are let go here: in sixteenths of the export, when
    // other threads read ahead.
    const std::uint64_t release_step =
        std::max<std::uint64_t>(std::uint64_t{1} << 20, ahead && file ? file->bytes().size() / 16 : 0);
    table::ForwardRelease release(std::uint64_t{1} << 20, release_step);
    // The diary of a book G reads every journal line again, so its export's
    // pages stay: letting them go would only have them faulted in once more.
    // The book record comes before the journal; until it is read, pages go.
    enum { kUndecided, kLetGo, kKeep } pages = kUndecided;
    auto decide_pages = [&] {
        if (pages != kUndecided || !parser.stored('D')) return;
        const table::Table& book = run.ws.area(tables::BLOCO_D.area);
        const bool g_book = equals(run.st.VTRATA, "S") && book.count() > 0 &&
                            equals(book.text_at(1, book.field("campo04")), "G");
        pages = g_book ? kKeep : kLetGo;
    };
    auto passed = [&](std::string_view line) {
        decide_pages();
        if (pages != kKeep && file && file->contains(line))
            release.reached(*file, static_cast<std::uint64_t>(line.data() - file->bytes().data()));
    };

    // campo1, campo2 and campo3 joined as the full 600 bytes would be: the
    // row's bytes as stored when the line needs no padding inside.
    std::string joined;
    WalkBar bar(run, n);
    const long warm_step_mask = warm_step(most) - 1;
    for (long k = 1; !arq.eof(); ++k) {
        bar.before_row(k);
        if ((k & warm_step_mask) == 0) warmer.reached(static_cast<std::size_t>(k));
        const long recno = arq.recno();
        const input::LineLookahead::Line* line = ahead ? &ahead->take(recno) : nullptr;
        // A run of journal lines read whole is stored at once, up to the
        // warmer's next report.
        using Lines = std::span<const input::LineLookahead::Line>;
        if (Lines run_lines = line ? ahead->journal_run(recno) : Lines(); run_lines.size() > 1) {
            const auto to_report = static_cast<std::size_t>(((k | warm_step_mask) + 1) - k);
            run_lines = run_lines.first(std::min(run_lines.size(), to_report));
            const long last = k + static_cast<long>(run_lines.size()) - 1;
            for (long row = k + 1; row <= last; ++row) bar.before_row(row);
            passed(run_lines.back().text);
            parser.parse_journal_run(run_lines, recno, *ahead);
            arq.skip(static_cast<long>(run_lines.size()));
            k = last;
            continue;
        }
        if (line != nullptr && line->read) {
            passed(line->text);
            if (line->journal)
                parser.parse_journal(line->text, line->place, recno, line->values, ahead->code_ids(*line));
            else if (line->encoded)
                parser.parse_encoded(line->text, recno, ahead->encoded(*line), line->values.count,
                                     line->values.too_wide);
            else
                parser.parse(line->text, recno, line->place);
        } else {
            parser.parse(trim(arq.joined_text(joined)), recno);
        }
        arq.skip();
    }
    ahead.reset();
    warmer.stop();

    // Every line has been read; the export's pages need not stay in memory
    // until a later read of a line brings them back.
    decide_pages();
    if (file && pages != kKeep) file->release_before(file->bytes().size());

    // Only columns of the whole table stand for it.
    if (g_before == 0 && columns->size() == static_cast<std::size_t>(g.count()))
        run.journal = JournalCache{std::move(columns), &g, g.changes()};

    for (char letter : input::kBlockLetters) {
        if (parser.stored(letter)) continue;
        std::string text = "Falta o Bloco ";
        text += letter;
        ANEXAERRO(run, "003", 0, text);
    }
}

}  // namespace sped
