#include "input/line_lookahead.h"

#include <algorithm>

#include "common/text.h"

namespace sped::input {

namespace {
constexpr std::size_t kPrefetch = 8;  // lines
// A batch whose lines span more of the export than this (very long lines
// cut short, say) views them where they are instead.
constexpr std::size_t kMostCopied = std::size_t{1} << 21;
}  // namespace

std::size_t LineLookahead::copy_lines(Batch& batch, std::size_t first, std::size_t end) const {
    // Bytes read whole (on Windows, say) are read where they are.
    if (!file_ || !file_->mapped()) return kNotCopied;
    std::size_t from = kNotCopied, to = 0;
    for (std::size_t r = first; r < end; ++r) {
        std::size_t at = 0, size = 0;
        if (!arq_.view_place(static_cast<long>(r + 1), at, size)) continue;
        from = std::min(from, at);
        to = std::max(to, at + size);
    }
    if (from == kNotCopied || to - from > kMostCopied) return kNotCopied;
    if (batch.copy_room < to - from) {
        batch.copy_room = std::max(to - from, 2 * batch.copy_room);
        batch.copy.reset(new char[batch.copy_room]);
    }
    return file_->read(from, to - from, batch.copy.get()) ? from : kNotCopied;
}

LineLookahead::LineLookahead(const table::Table& arq, const JournalRows* journal,
                             const JournalLineReader* reader, unsigned threads, std::size_t batch,
                             JournalColumns* columns, const Blocks* blocks, HelperCrew* crew)
    : arq_(arq), file_(arq.imported_file()), journal_(reader && columns ? journal : nullptr), reader_(reader),
      journal_rule_(record_rule('G')), blocks_(blocks),
      rows_(static_cast<std::size_t>(std::max(0L, arq.count()))), batch_(std::max<std::size_t>(batch, 1)),
      columns_(columns) {
    threads = std::max(threads, 1u);
    // Two batches a thread: one it fills while the parse reads another.
    ring_.resize(2 * static_cast<std::size_t>(threads) + 2);
    // The lines of all batches in one block, only reserved here: the thread
    // that first fills a batch takes its pages' faults, few when the block
    // is large enough for huge pages.
    lines_.reserve(ring_.size() * batch_);
    for (std::size_t slot = 0; slot < ring_.size(); ++slot) ring_[slot].lines = lines_.data() + slot * batch_;
    work_ = std::make_unique<OrderedWork>(crew, (rows_ + batch_ - 1) / batch_, ring_.size(), threads,
                                          [this](std::size_t number, std::size_t slot) { fill(ring_[slot], number); });
}

void LineLookahead::fill(Batch& batch, std::size_t number) const {
    const std::size_t first = number * batch_;
    const std::size_t end = std::min(rows_, first + batch_);
    batch.accounts.clear();
    batch.histories.clear();
    batch.plain = true;
    batch.journal_only = journal_ != nullptr;
    batch.first = first;
    batch.encoded.clear();
    const std::shared_ptr<const Known> known = this->known();
    // The lines are read from a copy of their stretch of the export: the
    // system copies it faster than this thread could first touch each of
    // the export's pages.
    const std::size_t copied = copy_lines(batch, first, end);
    const std::uintptr_t view_base = file_ ? reinterpret_cast<std::uintptr_t>(file_->bytes().data()) : 0;
    // A code the copy holds is its id there; another a place among the
    // batch's distinct codes.
    auto code = [](CodeList& distinct, const CodeList* copy, std::string_view text) {
        std::uint32_t id = 0;
        if (copy != nullptr && copy->find(text, id) && id < kKnownId) return kKnownId | id;
        return distinct.id_of(text);
    };
    for (std::size_t r = first; r < end; ++r) {
        Line& line = batch.lines[r - first];
        line = Line{};
        const long recno = static_cast<long>(r + 1);
        std::string_view bytes;
        std::size_t at = 0, size = 0;
        // Where `bytes` start and the export's offset there.
        std::uintptr_t from = view_base;
        std::uint64_t offset = 0;
        if (copied != kNotCopied && arq_.view_place(recno, at, size)) {
            bytes = trim_right(std::string_view(batch.copy.get() + (at - copied), size));
            from = reinterpret_cast<std::uintptr_t>(batch.copy.get());
            offset = copied;
            line.read = true;
        } else {
            line.read = arq_.view_line(recno, bytes);
        }
        if (!line.read) {
            batch.plain = batch.journal_only = false;
            continue;
        }
        line.text = trim(bytes);
        line.place = offset + (reinterpret_cast<std::uintptr_t>(line.text.data()) - from);
        if (journal_ == nullptr || line.text.size() < 2 || line.text[1] != 'G') {
            batch.journal_only = false;
            line.encoded = encode(batch, line, recno);
            continue;
        }
        if (!journal_->holds_at(line.place, line.text.size(), recno)) {
            batch.plain = batch.journal_only = false;
            continue;
        }
        // A line the reader cannot read is left to the parse, which then
        // meets the same failure in its own place.
        try {
            const JournalLine& v = batch.read;
            reader_->read(line.text, recno, batch.fields, batch.scratch, batch.read);
            line.values = v;
            line.debit = code(batch.accounts, known ? &known->accounts : nullptr, v.debit);
            line.credit = code(batch.accounts, known ? &known->accounts : nullptr, v.credit);
            line.history = code(batch.histories, known ? &known->histories : nullptr, v.history);
            line.journal = true;
            if (v.too_wide || v.count < journal_rule_->min_fields || v.count > journal_rule_->max_fields)
                batch.journal_only = false;
        } catch (...) {
            line.journal = false;
            batch.plain = batch.journal_only = false;
        }
    }
    // The copy lacks every distinct code: the parse looks them up.
    batch.account_ids.assign(batch.accounts.size(), kUnknown);
    batch.history_ids.assign(batch.histories.size(), kUnknown);
}

bool LineLookahead::encode(Batch& batch, Line& line, long recno) const {
    // Book records set the kind of file, journal records enter the
    // journal's columns, and blank lines and unknown letters store no row:
    // the parse takes those itself.
    if (blocks_ == nullptr || is_empty(line.text)) return false;
    const char letter = line.text.size() >= 2 ? line.text[1] : '\0';
    if (letter == 'D' || letter == 'G' || record_rule(letter) == nullptr) return false;
    const std::size_t b = static_cast<std::size_t>(letter - 'A');
    if (blocks_->tables[b] == nullptr || blocks_->slots[b] == nullptr) return false;
    // A record the encoder cannot build is left to the parse, which then
    // meets the same failure in its own place.
    try {
        std::unique_ptr<table::RowEncoder>& encoder = batch.encoders[b];
        if (!encoder) encoder = std::make_unique<table::RowEncoder>(*blocks_->tables[b]);
        line.values.count = split_fields(line.text, batch.fields);
        line.values.too_wide = false;
        encoder->begin();
        FieldDates dates(batch.fields, blocks_->epoch);
        put_slots(*encoder, *blocks_->slots[b], batch.fields, recno, dates, line.values.too_wide);
        const std::string_view row = encoder->bytes();
        line.encoded_at = static_cast<std::uint32_t>(batch.encoded.size());
        line.encoded_size = static_cast<std::uint32_t>(row.size());
        batch.encoded.append(row);
        return true;
    } catch (...) {
        return false;
    }
}

std::shared_ptr<const LineLookahead::Known> LineLookahead::known() const {
    const std::lock_guard<std::mutex> lock(known_mutex_);
    return known_;
}

void LineLookahead::copy_known() {
    // A new copy once the lists have grown by an eighth since the last one:
    // all copies together then cost a few times the lists' final size.
    const std::size_t codes = columns_->accounts.size() + columns_->histories.size();
    if (codes == 0 || codes < known_codes_ + known_codes_ / 8 + 1) return;
    auto copy = std::make_shared<Known>(Known{columns_->accounts, columns_->histories});
    const std::lock_guard<std::mutex> lock(known_mutex_);
    known_ = std::move(copy);
    known_codes_ = codes;
}

void LineLookahead::seed_codes() {
    seeded_ = true;
    if (blocks_ == nullptr) return;
    auto seed = [](const table::Table* t, CodeList& list) {
        if (t == nullptr) return;
        const table::Field code = t->field("campo02");
        for (long r = 1; r <= t->count(); ++r) list.id_of(t->text_at(r, code));
    };
    seed(blocks_->tables['E' - 'A'], columns_->accounts);
    seed(blocks_->tables['F' - 'A'], columns_->histories);
}

const LineLookahead::Line& LineLookahead::take(long recno) {
    // A record outside the table, or one behind the batch in hand, is left
    // to the parse.
    if (recno < 1 || static_cast<std::size_t>(recno) > rows_) return unread_;
    const std::size_t i = static_cast<std::size_t>(recno - 1);
    const std::size_t number = i / batch_;
    if (current_ != nullptr && number < current_number_) return unread_;
    if (current_ == nullptr || number != current_number_) {
        current_ = &ring_[work_->take(number)];
        current_number_ = number;
        account_ids_ = current_->account_ids;
        history_ids_ = current_->history_ids;
        ids_known_ = false;
        if (columns_ != nullptr) {
            if (!seeded_ && (current_->accounts.size() > 0 || current_->histories.size() > 0)) seed_codes();
            if (current_->plain) {
                // The codes the copy lacked, in the order the lines first name them.
                auto resolve = [](std::vector<std::uint32_t>& ids, const CodeList& batch, CodeList& list) {
                    for (std::uint32_t place = 0; place < ids.size(); ++place)
                        if (ids[place] == kUnknown) ids[place] = list.id_of(batch.text(place));
                };
                resolve(account_ids_, current_->accounts, columns_->accounts);
                resolve(history_ids_, current_->histories, columns_->histories);
                ids_known_ = true;
            }
            copy_known();
        }
    }
    const std::size_t at = i - number * batch_;
    // The lines were written on another core: asking for those a few
    // places on now hides the wait for their cache lines.
    if (at + kPrefetch < std::min(rows_ - current_->first, batch_)) {
        const char* ahead = reinterpret_cast<const char*>(&current_->lines[at + kPrefetch]);
        for (std::size_t b = 0; b < sizeof(Line); b += 64) __builtin_prefetch(ahead + b);
    }
    return current_->lines[at];
}

std::span<const LineLookahead::Line> LineLookahead::journal_run(long recno) const {
    if (current_ == nullptr || !current_->journal_only || !ids_known_ || recno < 1) return {};
    const std::size_t i = static_cast<std::size_t>(recno - 1);
    const std::size_t end = std::min(rows_, current_->first + batch_);
    if (i < current_->first || i >= end) return {};
    return std::span<const Line>(current_->lines + (i - current_->first), end - i);
}

JournalCodeIds LineLookahead::code_ids(const Line& line) {
    if (ids_known_) return run_ids(line);
    JournalColumns& columns = *columns_;
    auto id = [](std::vector<std::uint32_t>& ids, std::uint32_t place, const CodeList& batch, CodeList& list) {
        if ((place & kKnownId) != 0) return place & ~kKnownId;
        std::uint32_t& known = ids[place];
        if (known == kUnknown) known = list.id_of(batch.text(place));
        return known;
    };
    JournalCodeIds ids;
    ids.debit = id(account_ids_, line.debit, current_->accounts, columns.accounts);
    ids.credit = id(account_ids_, line.credit, current_->accounts, columns.accounts);
    ids.history = id(history_ids_, line.history, current_->histories, columns.histories);
    return ids;
}

}  // namespace sped::input
