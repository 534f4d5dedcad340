#pragma once
// The rows of one table, stored compactly in one byte arena: a record costs
// about the bytes of its content, not its declared width.
//
// A record is encoded as
//   [numbers: 8-byte doubles and dates: 4-byte day serials, in field order]
//   [one length byte per text field]
//   [the bytes of every text field without trailing blanks, in field order]
// and found through its address in the arena. A rewrite that changes a text's
// length re-encodes the record in place when it is the last one in the arena
// (the usual append-then-fill pattern) and otherwise at the arena's end; the
// space left behind is reclaimed once it outweighs the live records.
//
// A table of texts alone can also hold records that are views into the
// bytes of an imported file: such a record is the line itself, its fields
// taken by their widths, and costs no arena bytes. A write to it first
// encodes it in the arena like any other record.
//
// Any table can also hold derived records: a key of a RowDeriver, which
// gives the record's fields when they are read. Such a record costs only
// its address; a write to it first encodes it in the arena.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/buffer_sizes.h"
#include "common/table_def.h"
#include "table/file_bytes.h"
#include "table/pod_array.h"
#include "table/row_deriver.h"
#include "table/text_import.h"

namespace sped::table {

class PageWarmer;  // page_warmer.h

// Arena chunks of dropped tables, kept for the tables made after them: a
// run makes and drops some tables again and again (one per month), and
// memory it has touched before costs no fresh page faults, which on some
// machines cost more than the work done in them. Holds at most `most`
// chunks of each kind; for one thread.
class ChunkPool {
public:
    explicit ChunkPool(std::size_t most) : most_(most) {}
    ~ChunkPool();
    ChunkPool(const ChunkPool&) = delete;
    ChunkPool& operator=(const ChunkPool&) = delete;

    // A kept chunk and how many of its first bytes are faulted in already.
    struct Kept {
        char* chunk = nullptr;
        std::uint64_t populated = 0;
    };
    // A kept chunk of the kind (huge: a chunk after a table's first), or a null one.
    Kept take(bool huge);
    // Keeps the chunk; false when the pool is full, and the chunk is the caller's still.
    bool give(Kept kept, bool huge);

private:
    std::vector<Kept> kept_[2];
    std::size_t most_;
};

// Bytes in fixed chunks that never move, so growing costs no copy and no
// doubling; a record never spans two chunks. A chunk is one huge page where
// the system offers them: a table of a million rows then costs tens of page
// faults instead of tens of thousands. The first chunk uses ordinary pages,
// so a small table stays small.
class Arena {
public:
    static constexpr std::size_t kChunkBytes = std::size_t{1} << sizes::kArenaChunkShift;
    // Chunks come from the pool when it has any, and go back to it.
    explicit Arena(std::shared_ptr<ChunkPool> pool = nullptr) : pool_(std::move(pool)) {}
    ~Arena() { clear(); }
    Arena(Arena&& other) noexcept;
    Arena& operator=(Arena&& other) noexcept;

    char* at(std::uint64_t addr) {
        return chunks_[addr >> kShift] + (addr & kMask);
    }
    const char* at(std::uint64_t addr) const {
        return chunks_[addr >> kShift] + (addr & kMask);
    }
    std::uint64_t end() const { return end_; }
    // Room for n contiguous bytes at the end; returns their address.
    std::uint64_t take(std::size_t n);
    // The last block, at addr, resized to n bytes when its chunk has room.
    bool resize_last(std::uint64_t addr, std::size_t n);
    void clear();
    std::size_t bytes() const { return chunks_.size() << kShift; }
    const std::shared_ptr<ChunkPool>& pool() const { return pool_; }

private:
    static constexpr unsigned kShift = sizes::kArenaChunkShift;
    static constexpr std::uint64_t kChunk = std::uint64_t{1} << kShift;
    static constexpr std::uint64_t kMask = kChunk - 1;
    char* new_chunk(bool huge);
    // Faults in the first chunk's pages up to a little beyond end_, while
    // the arena has that chunk alone.
    void populate_first();
    std::vector<char*> chunks_;  // owned; the first of ordinary pages
    std::uint64_t end_ = 0;
    std::uint64_t populated_ = 0;  // the first chunk's bytes known to be faulted in
    bool populate_ = true;         // false once the system has refused
    std::shared_ptr<ChunkPool> pool_;
};

class RowStore {
public:
    explicit RowStore(const std::vector<FieldDef>& fields, std::shared_ptr<ChunkPool> pool = nullptr);

    std::size_t size() const { return offsets_.size(); }

    // Reads of record r (0-based) and field i (its position in the layout).
    std::string_view text(std::size_t r, int i) const;
    double number(std::size_t r, int i) const;
    std::int32_t date(std::size_t r, int i) const;

    // The text of record r, field i, read without moving or keeping
    // anything, so threads may read at once while no one changes the store.
    std::string_view text_apart(std::size_t r, int i) const;

    // Writes; a text must already be cut to its width and have no trailing blanks.
    void set_text(std::size_t r, int i, std::string_view v);
    // Several texts of record r at once (field index, text), as set_text of
    // each in turn, with the record encoded once.
    struct TextValue {
        int index;
        std::string_view text;
    };
    void set_texts(std::size_t r, std::span<const TextValue> values);
    // Every text of record r becomes that of record fr of `from`, a store of
    // the same layout; numbers and dates stay.
    void set_texts_of(std::size_t r, const RowStore& from, std::size_t fr);
    void set_number(std::size_t r, int i, double v);
    void set_date(std::size_t r, int i, std::int32_t v);

    void append_blank();
    void reserve(std::size_t records) { offsets_.reserve(records); }
    // The room reserve() set aside, to be warmed ahead of a bulk append.
    void warm_reserved(PageWarmer& warmer) const;

    // Records that are views into the bytes of `file`: the file is kept as
    // long as a record refers to it. Only for a table whose fields are all
    // texts; a line must be at most the record's width (cut before).
    void add_source(std::shared_ptr<const FileBytes> file);
    // A view into the last source added.
    void append_view(std::string_view line) {
        const Source& src = sources_.back();
        offsets_.push_back(view_address(src.base + static_cast<std::uint64_t>(line.data() - src.bytes), line.size()));
    }
    // Views of the lines at these places of the last source added, in
    // order, up to the first line that is no view of it; returns how many.
    std::size_t append_views(std::span<const LinePlace> lines) {
        const std::uint64_t base = sources_.back().base;
        std::size_t n = 0;
        for (; n < lines.size() && lines[n].in_bytes; ++n)
            offsets_.push_back(view_address(base + lines[n].at, lines[n].size));
        return n;
    }
    // The bytes of the last source added; null when there is none.
    std::shared_ptr<const FileBytes> last_source() const;

    // Records made by `deriver` from its keys. Records of an earlier deriver
    // are encoded in the arena first, so they keep their contents.
    void set_deriver(std::shared_ptr<const RowDeriver> deriver);
    // Records of the keys from first_key on, n of them, of the deriver set.
    void append_derived(std::uint64_t first_key, std::size_t n);

    // Builds one record at the arena's end without going through the blank
    // record: begin, then every field once in any order, then commit.
    void begin_record();
    void put_text(int i, std::string_view v);  // cut, no trailing blanks
    void put_number(int i, double v);
    void put_date(int i, std::int32_t v);
    void commit_record();

    // The texts of record r, each padded to its width, joined, the trailing
    // blanks of the whole dropped: a view into the arena when no padding
    // falls between them, else built in buf.
    std::string_view joined_text(std::size_t r, std::string& buf) const;
    // The same for a record that is a view of an imported file: its line
    // less trailing blanks, read without letting any page go, so threads
    // may call it while no one changes the store. False for other records.
    bool view_line(std::size_t r, std::string_view& line) const;
    // Where the bytes of record r lie in the last source added, when it is
    // a view of that source: its offset there and its length.
    bool view_place(std::size_t r, std::size_t& offset, std::size_t& length) const;

    // Appends a copy of record r of `from`, a store of the same layout
    // (possibly this one): its encoded bytes at once when it has them.
    void append_copy(const RowStore& from, std::size_t r);

    // A record built apart from any store, as begin_record, the puts and
    // commit_record would build it in `layout`: for threads that build
    // records ahead of the one that appends them (append_encoded). It reads
    // only the layout of the store, which never changes.
    class Encoder {
    public:
        explicit Encoder(const RowStore& layout);
        void begin();
        void put_text(int i, std::string_view v);  // cut, no trailing blanks; kept as a view
        void put_number(int i, double v);
        void put_date(int i, std::int32_t v);
        // The record's bytes, valid until the next begin().
        std::string_view bytes();

    private:
        const RowStore* layout_;
        std::string binary_;
        std::vector<std::string_view> parts_;
        std::string bytes_;
    };
    // Appends the bytes an Encoder of a store of this layout built.
    void append_encoded(std::string_view bytes) { put_record(bytes); }

    // Keeps the records whose flag is non-zero, in their order.
    void keep_only(const std::vector<std::uint8_t>& keep);
    void clear();

    std::size_t arena_bytes() const { return arena_.bytes(); }

private:
    struct Slot {
        FieldType type;
        std::uint32_t at;   // numbers and dates: offset in the binary block; texts: ordinal
    };

    // An address with this bit set is a view: the length (below 2^22) and
    // the place in the sources' bytes, counted over every source in the
    // order added.
    static constexpr std::uint64_t kView = std::uint64_t{1} << 63;
    static constexpr unsigned kViewLengthShift = 40;
    static constexpr std::uint64_t kViewPlaceMask = (std::uint64_t{1} << kViewLengthShift) - 1;
    // The address of a view: its place among the sources' bytes and its length.
    static std::uint64_t view_address(std::uint64_t place, std::size_t length) {
        return kView | (std::uint64_t{length} << kViewLengthShift) | place;
    }
    static bool is_view(std::uint64_t addr) { return (addr & kView) != 0; }
    // An address with this bit set (and not kView) is a derived record: the
    // deriver's key.
    static constexpr std::uint64_t kDerived = std::uint64_t{1} << 62;
    static constexpr std::uint64_t kKeyMask = kDerived - 1;
    static bool is_derived(std::uint64_t addr) { return (addr & (kView | kDerived)) == kDerived; }
    // Encodes record r of `from` (this store or one of the same layout) at
    // the arena's end from its fields as read; returns its address.
    std::uint64_t encode_read(const RowStore& from, std::size_t r);
    // Encodes a derived record in the arena, so that it can be written.
    void materialize_derived(std::size_t r);
    // A view record's bytes; with `release`, the pages well behind them go.
    std::string_view view_bytes(std::uint64_t addr, bool release = true) const;
    // A view record's field i: its bytes by width, trailing blanks dropped.
    std::string_view view_text(std::string_view line, int i) const;
    // Encodes a view record in the arena, so that it can be written.
    void materialize(std::size_t r);

    std::size_t record_size(const char* rec) const;
    std::size_t text_offset(const char* rec, std::uint32_t ordinal) const;
    const char* record(std::size_t r) const { return arena_.at(offsets_[r]); }
    char* record(std::size_t r) { return arena_.at(offsets_[r]); }
    void put_record(std::string_view bytes);  // a new record at the arena's end
    std::uint64_t encode_record();            // the record begun, at the arena's end
    // The bytes of the record of these binary fields and texts, and the
    // record written at `out` (as many bytes).
    std::size_t encoded_size(const std::vector<std::string_view>& parts) const;
    void write_encoded(char* out, const char* binary, const std::vector<std::string_view>& parts) const;
    void compact_if_wasteful();

    std::vector<Slot> slots_;
    std::uint32_t binary_size_ = 0;
    std::uint32_t text_count_ = 0;
    std::vector<std::size_t> text_widths_;  // by text ordinal
    std::string blank_;             // the encoded blank record
    Arena arena_;
    PodArray<std::uint64_t> offsets_;  // record addresses in the arena, or views
    struct Source {
        std::shared_ptr<const FileBytes> file;
        std::uint64_t base;  // where its bytes start in the place of a view
        const char* bytes;   // the file's bytes
    };
    std::vector<Source> sources_;
    std::shared_ptr<const RowDeriver> deriver_;
    std::uint64_t source_end_ = 0;
    // Reads of views that move forward let the file's pages behind them go.
    mutable ForwardRelease release_;
    std::vector<std::uint32_t> text_starts_;  // by text ordinal: offset in a view's line
    bool all_text_ = true;
    std::size_t live_ = 0;          // bytes of the current records
    std::size_t garbage_ = 0;       // bytes of records that were moved away
    std::string scratch_;           // re-encoding and record building
    std::vector<std::string_view> parts_;  // texts of the record being built
};

}  // namespace sped::table
