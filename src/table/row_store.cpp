/*
 * Stores a table's records as one 64-bit address per row. An address names one of three things: an
 * encoded record in an arena of fixed-size chunks, a fixed-width line in an imported file (a
 * view), or a key that the RowDeriver turns into fields on demand. An encoded record is a block of
 * numbers and dates at fixed offsets, then one length byte per text, then the texts back to back.
 * Reads dispatch on the kind of address. A write first turns a view or derived row into an arena
 * record, then changes it in place or encodes it anew at the arena's end. The old bytes count as
 * garbage until a compaction packs the live records into a fresh arena whose chunks share the same
 * pool.
 */
#include "table/row_store.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "common/failure.h"
#include "table/huge_pages.h"
#include "table/page_warmer.h"

namespace sped::table {

namespace {
// The date a blank record holds in every date field: the lowest int32.
constexpr std::int32_t kEmptyDate = std::numeric_limits<std::int32_t>::min();
// Two mebibytes; a chunk gets the huge-page hint only when it is at least this large.
constexpr std::uint64_t kHugePage = std::uint64_t{1} << 21;
}

namespace {

// A new chunk of Arena::kChunkBytes; the arena asks for the hint (huge) on every chunk but its
// first.
char* fresh_chunk(bool huge) {
    constexpr std::uint64_t kChunk = Arena::kChunkBytes;
#if defined(__linux__)
    // Aligned to its size, so the kernel can back it with one huge page.
    void* p = std::aligned_alloc(kChunk, kChunk);
    // A failed aligned_alloc is reported as new[] reports one elsewhere, so callers see one kind
    // of failure.
    if (p == nullptr) throw std::bad_alloc();
    // A hint; ordinary pages otherwise. Only a chunk of a whole huge page
    // gets it: each hint splits the mapping the chunk lies in (the
    // allocator's heap), and a process that made and freed many small
    // chunks would run out of mappings.
    if (huge && kChunk >= kHugePage) ::madvise(p, kChunk, MADV_HUGEPAGE);
    return static_cast<char*>(p);
#else
    (void)huge;
    return new char[kChunk];
#endif
}

// Frees a chunk the way fresh_chunk took it: free after aligned_alloc, delete[] after new[].
void free_chunk(char* p) {
#if defined(__linux__)
    std::free(p);
#else
    delete[] p;
#endif
}

}  // namespace

// The pool owns the chunks it keeps, so it frees them when it goes.
ChunkPool::~ChunkPool() {
    for (auto& kind : kept_)
        for (const Kept& k : kind) free_chunk(k.chunk);
}

// Gives the most recently kept chunk of the kind asked for, or a Kept with a null chunk when none
// is kept; the caller then makes a fresh one.
ChunkPool::Kept ChunkPool::take(bool huge) {
    std::vector<Kept>& kind = kept_[huge ? 1 : 0];
    if (kind.empty()) return {};
    const Kept k = kind.back();
    kind.pop_back();
    return k;
}

// Keeps a chunk unless most_ of its kind are kept already; false tells the caller to free it.
bool ChunkPool::give(Kept kept, bool huge) {
    std::vector<Kept>& kind = kept_[huge ? 1 : 0];
    if (kind.size() >= most_) return false;
    kind.push_back(kept);
    return true;
}

// The source keeps no chunks afterwards, so its destruction or clear frees nothing now owned here.
Arena::Arena(Arena&& other) noexcept
    : chunks_(std::move(other.chunks_)), end_(other.end_), populated_(other.populated_),
      populate_(other.populate_), pool_(std::move(other.pool_)) {
    other.chunks_.clear();
    other.end_ = 0;
    other.populated_ = 0;
}

// The chunks held here are given to the pool or freed first, since overwriting chunks_ would lose
// them.
Arena& Arena::operator=(Arena&& other) noexcept {
    if (this != &other) {
        clear();
        chunks_ = std::move(other.chunks_);
        end_ = other.end_;
        populated_ = other.populated_;
        populate_ = other.populate_;
        pool_ = std::move(other.pool_);
        other.chunks_.clear();
        other.end_ = 0;
        other.populated_ = 0;
    }
    return *this;
}

char* Arena::new_chunk(bool huge) {
    if (pool_) {
        const ChunkPool::Kept k = pool_->take(huge);
        if (k.chunk != nullptr) {
            // The pages its last table faulted in are there still: they are
            // not asked for again.
            if (!huge) populated_ = k.populated;
            return k.chunk;
        }
    }
    return fresh_chunk(huge);
}

// Returns the address of n fresh bytes, with the chunk index above kShift and the offset below it.
// A request that does not fit in the last chunk starts a new chunk, so no record straddles two.
// For example, with end_ at limit - 10 and n = 40, end_ jumps to limit and the bytes start at
// offset 0 of the new chunk. n must not exceed a chunk.
std::uint64_t Arena::take(std::size_t n) {
    const std::uint64_t limit = std::uint64_t{chunks_.size()} << kShift;
    if (end_ + n > limit) {  // the rest of the last chunk stays unused
        end_ = limit;
        // Room first, so that a chunk once made is never lost to a failed push.
        if (chunks_.size() == chunks_.capacity()) chunks_.reserve(std::max<std::size_t>(4, 2 * chunks_.size()));
        // The first chunk is ordinary; later ones are asked for with the huge-page hint.
        chunks_.push_back(new_chunk(!chunks_.empty()));
    }
    const std::uint64_t addr = end_;
    end_ += n;
    populate_first();
    return addr;
}

// Works only while the arena has a single chunk and populating has not been refused. It populates
// up to a quarter beyond end_, rounded up to a page and capped at the chunk. For example, end_ =
// 10000 gives 12500, rounded to want = 16384; nothing more is asked until end_ passes 16384.
void Arena::populate_first() {
    if (chunks_.size() != 1 || end_ <= populated_ || !populate_) return;
    // A stretch at a time, a quarter of what the chunk holds so far: one
    // request for many pages costs far less than a fault on each, and a
    // small table stays small.
    constexpr std::uint64_t kPage = 4096;
    const std::uint64_t want = std::min(kChunk, (end_ + end_ / 4 + kPage - 1) & ~(kPage - 1));
    if (want <= populated_) return;
    // After one refusal the arena stops asking, and its pages are faulted by their first writes.
    if (!populate_pages(chunks_[0] + populated_, want - populated_)) populate_ = false;
    populated_ = want;
}

// Lets the record at addr take n bytes, provided they still fit in its chunk; the caller ensures
// it is the arena's last record. False leaves end_ unchanged.
bool Arena::resize_last(std::uint64_t addr, std::size_t n) {
    if ((addr & kMask) + n > kChunk) return false;
    end_ = addr + n;
    populate_first();
    return true;
}

void Arena::clear() {
    for (std::size_t i = 0; i < chunks_.size(); ++i) {
        const bool huge = i > 0;
        // The first chunk goes back with the count of pages it has populated, so a reuser does not
        // ask for them again.
        if (!pool_ || !pool_->give({chunks_[i], huge ? 0 : populated_}, huge)) free_chunk(chunks_[i]);
    }
    chunks_.clear();
    chunks_.shrink_to_fit();
    end_ = 0;
    populated_ = 0;
}

// Numbers and dates get offsets in the binary block in field order. Each text gets an ordinal for
// its length byte, plus a start in a fixed-width line (the sum of the earlier widths) by which a
// view is cut.
RowStore::RowStore(const std::vector<FieldDef>& fields, std::shared_ptr<ChunkPool> pool) : arena_(std::move(pool)) {
    slots_.reserve(fields.size());
    std::size_t largest = 0;
    for (const FieldDef& f : fields) {
        switch (f.type) {
            case FieldType::Number:
                all_text_ = false;
                slots_.push_back({f.type, binary_size_});
                binary_size_ += sizeof(double);
                break;
            case FieldType::Date:
                all_text_ = false;
                slots_.push_back({f.type, binary_size_});
                binary_size_ += sizeof(std::int32_t);
                break;
            case FieldType::Text:
                // A text's length must fit in its single length byte.
                if (f.width < 1 || f.width > 255)
                    throw RuntimeFailure("Text field " + std::string(f.name) +
                                         " must be 1 to 255 bytes wide");
                slots_.push_back({f.type, text_count_++});
                text_starts_.push_back(static_cast<std::uint32_t>(
                    text_widths_.empty() ? 0 : text_starts_.back() + text_widths_.back()));
                text_widths_.push_back(static_cast<std::size_t>(f.width));
                largest += 1 + static_cast<std::size_t>(f.width);
                break;
        }
    }
    // The widest record, every text full, must fit in one chunk, since Arena::take never splits
    // one.
    if (largest + binary_size_ > Arena::kChunkBytes)
        throw RuntimeFailure("A record of this table is too wide");
    // The binary block plus one zero length byte per text: numbers 0.0, texts empty, and dates set
    // to the empty date below.
    blank_.assign(binary_size_ + text_count_, '\0');
    for (const Slot& s : slots_) {
        if (s.type == FieldType::Date) std::memcpy(&blank_[s.at], &kEmptyDate, sizeof kEmptyDate);
    }
    // One view per text ordinal, filled between begin_record and encode_record.
    parts_.resize(text_count_);
}

// Skips the lengths of the earlier texts; with lengths 3, 0 and 5, ordinal 2 starts at
// binary_size_ + 3 + 3 + 0.
std::size_t RowStore::text_offset(const char* rec, std::uint32_t ordinal) const {
    const auto* lens = reinterpret_cast<const unsigned char*>(rec + binary_size_);
    std::size_t at = binary_size_ + text_count_;
    for (std::uint32_t k = 0; k < ordinal; ++k) at += lens[k];
    return at;
}

std::size_t RowStore::record_size(const char* rec) const {
    return text_offset(rec, text_count_);
}

// A view address packs a place, in the running space of all sources, and a length. The owning
// source is the last one whose base is at or below that place, found by walking back from the
// newest.
std::string_view RowStore::view_bytes(std::uint64_t addr, bool release) const {
    const std::uint64_t place = addr & kViewPlaceMask;
    const std::size_t length = static_cast<std::size_t>((addr & ~kView) >> kViewLengthShift);
    std::size_t s = sources_.size() - 1;
    while (sources_[s].base > place) --s;  // one source but for repeated imports
    const Source& src = sources_[s];
    // A walk in record order reads the file once; the pages it has left
    // well behind need not stay in memory (a later read maps them again).
    if (release) release_.reached(*src.file, place - src.base);
    return src.file->bytes().substr(place - src.base, length);
}

// Cuts field i out of the whole line at its start and width and drops trailing blanks, so it reads
// as an arena record would. A line shorter than the start gives an empty text.
std::string_view RowStore::view_text(std::string_view line, int i) const {
    const std::uint32_t ord = slots_[i].at;
    const std::size_t start = text_starts_[ord];
    // An empty text still points into the line, as an arena text does.
    if (start >= line.size()) return line.substr(line.size());
    std::string_view v = line.substr(start, text_widths_[ord]);
    std::size_t n = v.size();
    while (n > 0 && v[n - 1] == ' ') --n;
    return v.substr(0, n);
}

// Hands the warmer the reserved tail of offsets_, which fills front to back as rows are appended.
// offsets_ must not outgrow its capacity until the warmer stops, since growing may move it.
void RowStore::warm_reserved(PageWarmer& warmer) const {
    // The room after the rows held: the warmer writes into none of them.
    warmer.add(offsets_.data() + offsets_.size(), (offsets_.capacity() - offsets_.size()) * sizeof(offsets_[0]));
}

// Views hold texts only, so a table with a number or date field refuses them. Each file gets a
// base in one running place space, so a view address carries no source index.
void RowStore::add_source(std::shared_ptr<const FileBytes> file) {
    if (!all_text_) throw RuntimeFailure("Only a table of texts keeps views of a file");
    const std::size_t n = file->bytes().size();
    if (source_end_ + n > kViewPlaceMask) throw RuntimeFailure("The imported files are too large");
    const char* bytes = file->bytes().data();
    sources_.push_back({std::move(file), source_end_, bytes});
    source_end_ += n;
}

std::shared_ptr<const FileBytes> RowStore::last_source() const {
    return sources_.empty() ? nullptr : sources_.back().file;
}

// Replacing a deriver encodes every derived row through the old one first, since its keys mean
// nothing to the new one. A first deriver, or the same one again, changes no row.
void RowStore::set_deriver(std::shared_ptr<const RowDeriver> deriver) {
    if (deriver_ && deriver_ != deriver) {
        for (std::size_t r = 0; r < offsets_.size(); ++r)
            if (is_derived(offsets_[r])) materialize_derived(r);
    }
    deriver_ = std::move(deriver);
}

// Appends keys first_key to first_key + n - 1, each tagged kDerived. The test n - 1 > kKeyMask -
// first_key keeps the last key in range without overflowing; first_key = kKeyMask with n = 2
// throws.
void RowStore::append_derived(std::uint64_t first_key, std::size_t n) {
    if (n == 0) return;
    if (!deriver_ || first_key > kKeyMask || n - 1 > kKeyMask - first_key)
        throw RuntimeFailure("A derived record without its deriver");
    for (std::size_t k = 0; k < n; ++k) offsets_.push_back(kDerived | (first_key + k));
}

// Builds a fresh arena record from what row r of from reads, field by field. from may be this
// store: the new record takes fresh space and chunks never move, so the texts read stay valid.
std::uint64_t RowStore::encode_read(const RowStore& from, std::size_t r) {
    begin_record();
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const int fi = static_cast<int>(i);
        switch (slots_[i].type) {
            case FieldType::Text: parts_[slots_[i].at] = from.text(r, fi); break;
            case FieldType::Number: put_number(fi, from.number(r, fi)); break;
            case FieldType::Date: put_date(fi, from.date(r, fi)); break;
        }
    }
    return encode_record();
}

// From here on the row is an ordinary arena record; its deriver is not asked for it again.
void RowStore::materialize_derived(std::size_t r) { offsets_[r] = encode_read(*this, r); }

// Only a table of texts holds views, so the blank binary block plus the cut texts make the whole
// record.
void RowStore::materialize(std::size_t r) {
    const std::string_view line = view_bytes(offsets_[r]);
    begin_record();
    for (std::uint32_t k = 0; k < text_count_; ++k) parts_[k] = view_text(line, static_cast<int>(k));
    offsets_[r] = encode_record();
}

std::string_view RowStore::text(std::size_t r, int i) const {
    if (is_view(offsets_[r])) return view_text(view_bytes(offsets_[r]), i);
    if (is_derived(offsets_[r])) return deriver_->text(offsets_[r] & kKeyMask, i);
    const char* rec = record(r);
    const std::uint32_t ord = slots_[i].at;
    // The text's length byte, right after the binary block.
    const auto len = static_cast<unsigned char>(rec[binary_size_ + ord]);
    return {rec + text_offset(rec, ord), len};
}

// Reads with no page release and through the deriver's read that changes nothing, so several
// threads may read at once.
std::string_view RowStore::text_apart(std::size_t r, int i) const {
    if (is_view(offsets_[r])) return view_text(view_bytes(offsets_[r], false), i);
    if (is_derived(offsets_[r])) return deriver_->text_apart(offsets_[r] & kKeyMask, i);
    return text(r, i);
}

// No view reaches here: add_source refuses tables with numbers.
double RowStore::number(std::size_t r, int i) const {
    if (is_derived(offsets_[r])) return deriver_->number(offsets_[r] & kKeyMask, i);
    double v;
    std::memcpy(&v, record(r) + slots_[i].at, sizeof v);
    return v;
}

std::int32_t RowStore::date(std::size_t r, int i) const {
    if (is_derived(offsets_[r])) return deriver_->date(offsets_[r] & kKeyMask, i);
    std::int32_t v;
    std::memcpy(&v, record(r) + slots_[i].at, sizeof v);
    return v;
}

// A derived row is encoded first so the write lands in an arena record; a number never changes
// size, so it is written in place.
void RowStore::set_number(std::size_t r, int i, double v) {
    if (is_derived(offsets_[r])) materialize_derived(r);
    std::memcpy(record(r) + slots_[i].at, &v, sizeof v);
}

void RowStore::set_date(std::size_t r, int i, std::int32_t v) {
    if (is_derived(offsets_[r])) materialize_derived(r);
    std::memcpy(record(r) + slots_[i].at, &v, sizeof v);
}

// Appends bytes already encoded in this layout, such as blank_ or Encoder::bytes(), as a new row.
void RowStore::put_record(std::string_view bytes) {
    const std::uint64_t addr = arena_.take(bytes.size());
    std::memcpy(arena_.at(addr), bytes.data(), bytes.size());
    offsets_.push_back(addr);
    live_ += bytes.size();
}

void RowStore::set_text(std::size_t r, int i, std::string_view v) {
    if (is_view(offsets_[r])) {
        // The new text may be a view into the same file, which stays.
        if (view_text(view_bytes(offsets_[r]), i) == v) return;
        materialize(r);
    }
    if (is_derived(offsets_[r])) materialize_derived(r);
    char* rec = record(r);
    const std::uint32_t ord = slots_[i].at;
    const std::size_t old_len = static_cast<unsigned char>(rec[binary_size_ + ord]);
    const std::size_t at = text_offset(rec, ord);
    // The same length is written over the old text; memmove because v may overlap it.
    if (v.size() == old_len) {
        // An empty view may carry no pointer at all.
        if (!v.empty()) std::memmove(rec + at, v.data(), v.size());
        return;
    }
    const std::size_t size = record_size(rec);
    const std::size_t new_size = size - old_len + v.size();
    // The new text may be a view into this arena: it is copied out first.
    scratch_.assign(v.data(), v.size());
    // Only the arena's last record can change size where it stands, and only within its chunk. A
    // 40-byte record whose text grows from 2 to 5 bytes becomes 43 bytes at the same address.
    if (offsets_[r] + size == arena_.end() && arena_.resize_last(offsets_[r], new_size)) {
        // The last record of the arena grows or shrinks where it stands.
        std::memmove(rec + at + scratch_.size(), rec + at + old_len, size - at - old_len);
        std::memcpy(rec + at, scratch_.data(), scratch_.size());
        rec[binary_size_ + ord] = static_cast<char>(scratch_.size());
        live_ = live_ - size + new_size;
        return;
    }
    // Re-encode the record at the arena's end.
    scratch_.insert(0, rec, at);
    scratch_.append(rec + at + old_len, size - at - old_len);
    scratch_[binary_size_ + ord] = static_cast<char>(v.size());
    const std::uint64_t addr = arena_.take(new_size);
    std::memcpy(arena_.at(addr), scratch_.data(), new_size);
    offsets_[r] = addr;
    live_ = live_ - size + new_size;
    garbage_ += size;
    // Compaction may move every record, so nothing taken from rec stays valid past here.
    compact_if_wasteful();
}

// Replaces several texts with a single re-encoding: the old texts become parts_, the given values
// replace theirs (a later value for the same field wins), and encode_record writes the record anew
// with the old binary block.
void RowStore::set_texts(std::size_t r, std::span<const TextValue> values) {
    if (is_view(offsets_[r])) materialize(r);
    if (is_derived(offsets_[r])) materialize_derived(r);
    const std::uint64_t old = offsets_[r];
    const char* rec = arena_.at(old);
    const std::size_t size = record_size(rec);
    // The record's texts, the given ones replaced, encoded anew at the
    // arena's end; chunks never move, so the old record stays readable
    // while the new one is written.
    scratch_.assign(rec, binary_size_);
    std::size_t at = binary_size_ + text_count_;
    for (std::uint32_t k = 0; k < text_count_; ++k) {
        const std::size_t len = static_cast<unsigned char>(rec[binary_size_ + k]);
        parts_[k] = std::string_view(rec + at, len);
        at += len;
    }
    for (const TextValue& v : values) parts_[slots_[v.index].at] = v.text;
    offsets_[r] = encode_record();
    live_ -= size;
    garbage_ += size;
    compact_if_wasteful();
}

// Takes every text of row fr of from and keeps this row's numbers and dates. from must share this
// layout, since its texts are found at this store's binary_size_.
void RowStore::set_texts_of(std::size_t r, const RowStore& from, std::size_t fr) {
    if (is_view(offsets_[r])) materialize(r);
    if (is_derived(offsets_[r])) materialize_derived(r);
    const char* rec = arena_.at(offsets_[r]);
    const std::size_t size = record_size(rec);
    const std::uint64_t source = from.offsets_[fr];
    if (is_view(source) || is_derived(source)) {
        scratch_.assign(rec, binary_size_);
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].type == FieldType::Text) parts_[slots_[i].at] = from.text(fr, static_cast<int>(i));
        offsets_[r] = encode_record();
    } else {
        // The source's text lengths and texts follow its binary block as a
        // record's do here: they are copied behind this record's binary
        // block. Chunks never move, so both stay readable meanwhile.
        const char* src = from.arena_.at(source);
        // The source's length bytes and text bytes together.
        const std::size_t texts = from.record_size(src) - binary_size_;
        const std::uint64_t addr = arena_.take(binary_size_ + texts);
        char* out = arena_.at(addr);
        std::memcpy(out, rec, binary_size_);
        std::memcpy(out + binary_size_, src + binary_size_, texts);
        offsets_[r] = addr;
        live_ += binary_size_ + texts;
    }
    live_ -= size;
    garbage_ += size;
    compact_if_wasteful();
}

// A row whose texts are empty, numbers zero and dates empty.
void RowStore::append_blank() { put_record(blank_); }

// Starts a record built by put_text, put_number and put_date and stored by commit_record.
void RowStore::begin_record() {
    scratch_.assign(blank_);
    for (auto& p : parts_) p = {};
}

// Only the view is kept: its bytes must stay valid until commit_record.
void RowStore::put_text(int i, std::string_view v) { parts_[slots_[i].at] = v; }

void RowStore::put_number(int i, double v) { std::memcpy(&scratch_[slots_[i].at], &v, sizeof v); }

void RowStore::put_date(int i, std::int32_t v) { std::memcpy(&scratch_[slots_[i].at], &v, sizeof v); }

// An arena record is copied byte for byte, so from must share this layout.
void RowStore::append_copy(const RowStore& from, std::size_t r) {
    const std::uint64_t addr = from.offsets_[r];
    if (!is_view(addr) && !is_derived(addr)) {
        // Chunks never move, so the source stays valid while room is taken.
        const char* rec = from.arena_.at(addr);
        const std::size_t size = from.record_size(rec);
        const std::uint64_t to = arena_.take(size);
        std::memcpy(arena_.at(to), rec, size);
        offsets_.push_back(to);
        live_ += size;
        return;
    }
    // A view or a derived record: its fields read as its own writes would.
    offsets_.push_back(encode_read(from, r));
}

void RowStore::commit_record() {
    offsets_.push_back(encode_record());
}

std::size_t RowStore::encoded_size(const std::vector<std::string_view>& parts) const {
    std::size_t size = binary_size_ + text_count_;
    for (const std::string_view& part : parts) size += part.size();
    return size;
}

// Each text's length goes to its length byte and its bytes follow the previous text. An empty part
// may have no data pointer, so it is never copied.
void RowStore::write_encoded(char* out, const char* binary, const std::vector<std::string_view>& parts) const {
    std::memcpy(out, binary, binary_size_);
    char* text = out + binary_size_ + text_count_;
    for (std::uint32_t k = 0; k < text_count_; ++k) {
        const std::string_view part = parts[k];
        out[binary_size_ + k] = static_cast<char>(part.size());
        if (!part.empty()) std::memcpy(text, part.data(), part.size());
        text += part.size();
    }
}

// Stores the record built in scratch_ and parts_ and returns its address; the caller places it in
// offsets_.
std::uint64_t RowStore::encode_record() {
    // Written straight into the arena: the texts may be views into it, but
    // the new record takes fresh space and chunks never move.
    const std::size_t size = encoded_size(parts_);
    const std::uint64_t addr = arena_.take(size);
    write_encoded(arena_.at(addr), scratch_.data(), parts_);
    live_ += size;
    return addr;
}

// Encodes records in a store's layout into buffers of its own, without touching the store; the
// view bytes() returns holds until its next call.
RowStore::Encoder::Encoder(const RowStore& layout) : layout_(&layout), parts_(layout.text_count_) {}

void RowStore::Encoder::begin() {
    // The blank binary block: numbers zero, dates empty.
    binary_.assign(layout_->blank_, 0, layout_->binary_size_);
    for (auto& p : parts_) p = {};
}

void RowStore::Encoder::put_text(int i, std::string_view v) { parts_[layout_->slots_[i].at] = v; }

void RowStore::Encoder::put_number(int i, double v) {
    std::memcpy(&binary_[layout_->slots_[i].at], &v, sizeof v);
}

void RowStore::Encoder::put_date(int i, std::int32_t v) {
    std::memcpy(&binary_[layout_->slots_[i].at], &v, sizeof v);
}

std::string_view RowStore::Encoder::bytes() {
    bytes_.resize(layout_->encoded_size(parts_));
    layout_->write_encoded(bytes_.data(), binary_.data(), parts_);
    return bytes_;
}

namespace {
// A view record padded to the whole width, less its trailing blanks.
std::string_view without_trailing_blanks(std::string_view line) {
    std::size_t n = line.size();
    while (n > 0 && line[n - 1] == ' ') --n;
    return line.substr(0, n);
}
}  // namespace

// The line less its trailing blanks, read without releasing pages.
bool RowStore::view_line(std::size_t r, std::string_view& line) const {
    if (!is_view(offsets_[r])) return false;
    line = without_trailing_blanks(view_bytes(offsets_[r], false));
    return true;
}

// Only a view into the newest source reports a place, as an offset and length within that file;
// earlier sources and arena or derived rows give false.
bool RowStore::view_place(std::size_t r, std::size_t& offset, std::size_t& length) const {
    const std::uint64_t addr = offsets_[r];
    if (!is_view(addr) || sources_.empty()) return false;
    const std::uint64_t place = addr & kViewPlaceMask;
    if (place < sources_.back().base) return false;
    offset = static_cast<std::size_t>(place - sources_.back().base);
    length = static_cast<std::size_t>((addr & ~kView) >> kViewLengthShift);
    return true;
}

// Builds the texts as one fixed-width line, each padded to its width with the whole line's
// trailing blanks dropped, as a view reads.
std::string_view RowStore::joined_text(std::size_t r, std::string& buf) const {
    if (is_view(offsets_[r])) return without_trailing_blanks(view_bytes(offsets_[r]));
    if (is_derived(offsets_[r])) {
        // Each text padded to its width, the trailing blanks of the whole dropped.
        buf.clear();
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].type != FieldType::Text) continue;
            buf.append(deriver_->text(offsets_[r] & kKeyMask, static_cast<int>(i)));
            // Pads the line to the end of this text's column.
            buf.resize(text_starts_[slots_[i].at] + text_widths_[slots_[i].at], ' ');
        }
        while (!buf.empty() && buf.back() == ' ') buf.pop_back();
        return buf;
    }
    const char* rec = record(r);
    const auto* lens = reinterpret_cast<const unsigned char*>(rec + binary_size_);
    // Trailing empty texts add nothing to the line.
    std::uint32_t last = text_count_;
    while (last > 0 && lens[last - 1] == 0) --last;
    // Contiguous when every text before the last non-empty one fills its width.
    std::size_t bytes = 0;
    bool contiguous = true;
    for (std::uint32_t k = 0; k < last; ++k) {
        bytes += lens[k];
        if (k + 1 < last && lens[k] != text_widths_[k]) contiguous = false;
    }
    const char* text = rec + binary_size_ + text_count_;
    // With widths 3 and 4 holding "ABC" and "D", the first fills its width, so the stored bytes
    // "ABCD" are the line and nothing is copied.
    if (contiguous) return {text, bytes};
    buf.clear();
    for (std::uint32_t k = 0; k < last; ++k) {
        buf.append(text, lens[k]);
        text += lens[k];
        // The blanks that pad this text to its width before the next.
        if (k + 1 < last) buf.append(text_widths_[k] - lens[k], ' ');
    }
    return buf;
}

// Drops each row whose keep entry is zero and copies the rest, in order, into a fresh arena
// sharing the pool, packed with no garbage. keep needs one entry per row. Views and derived rows
// keep their addresses.
void RowStore::keep_only(const std::vector<std::uint8_t>& keep) {
    Arena packed(arena_.pool());
    PodArray<std::uint64_t> offsets;
    std::size_t live = 0;
    for (std::size_t r = 0; r < offsets_.size(); ++r) {
        if (!keep[r]) continue;
        if (is_view(offsets_[r]) || is_derived(offsets_[r])) {
            offsets.push_back(offsets_[r]);
            continue;
        }
        const char* rec = record(r);
        const std::size_t size = record_size(rec);
        const std::uint64_t addr = packed.take(size);
        std::memcpy(packed.at(addr), rec, size);
        offsets.push_back(addr);
        live += size;
    }
    // The move assignment gives the old arena's chunks to the pool or frees them.
    arena_ = std::move(packed);
    offsets_.swap(offsets);
    live_ = live;
    garbage_ = 0;
}

void RowStore::compact_if_wasteful() {
    // Compacts only once garbage is at least four chunks and at least the live bytes. With 5
    // chunks of garbage and 3 of live records, every row is repacked.
    if (garbage_ < Arena::kChunkBytes * 4 || garbage_ < live_) return;
    std::vector<std::uint8_t> all(offsets_.size(), 1);
    keep_only(all);
}

void RowStore::clear() {
    arena_.clear();
    offsets_.release();
    sources_.clear();
    source_end_ = 0;
    // The release state tracked reads into the sources just dropped.
    release_ = ForwardRelease();
    live_ = 0;
    garbage_ = 0;
}

}  // namespace sped::table
