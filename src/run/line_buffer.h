#pragma once
// The lines of a line table (the line store SPEDF, a month line buffer)
// held as compact bytes while a writer fills it, instead of as rows: each
// line once, as the table would store it, in chunks that are handed on
// whole when one buffer is appended to another. What a table of lines
// would show stays the same: the same lines in the same order, and after a
// runtime failure the table receives them, so its work file holds them.
//
// The buffers of a run can keep their full chunks in a spill file, a
// temporary file without a name in the working folder, so that a
// file of a hundred megabytes does not take as much fresh memory: each
// buffer then holds one chunk in memory while it fills, and a walk over the
// lines reads the spilled chunks back in order. Where no such file can be
// made (or written), chunks stay in memory.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table/table.h"
#include "table/workspace.h"

namespace sped {

class HelperCrew;  // common/helper_crew.h

// The most characters a line table row holds: three fields of 200.
inline constexpr std::size_t kMaxLine = 600;

// A line as a line table stores it: cut to 600 characters, trailing
// blanks dropped (the fields pad them back).
std::string_view stored_form(std::string_view line);

// The record id of a stored line: its characters 2 to 5 as its first
// field (characters 1 to 200, trailing blanks dropped) holds them.
std::string_view record_id(std::string_view stored);

// Appends the line to a line table as one row: characters 1-200, 201-400
// and 401-600 in its first, second and third field.
void append_row(table::Table& t, std::string_view line);

// The lines of a line table by record id (see record_id), kept as lines
// come, so that counts and searches by id need no walk over the lines.
class RecordIdCounts {
public:
    // Counts the stored line, the line at that index.
    void count(std::string_view stored, long index);
    // The same for a line whose record id is known to be `id`.
    void count_id(std::string_view id, long index);
    // Counts every line of `other`, whose indexes start at `offset` here.
    void merge(const RecordIdCounts& other, long offset);
    void clear() { ids_.clear(); }
    // The index of the first line with that id; -1 when none has it.
    long first_of(std::string_view id) const;
    // Calls f(id, number of lines) for every id the lines carry, in the order first met.
    template <class F>
    void each_id(F&& f) const {
        for (const IdLines& e : ids_)
            if (e.count > 0) f(std::string_view(e.id, e.length), e.count);
    }

private:
    // A record id (at most four characters) as one word, zero after its
    // end, so that telling two ids apart is one comparison.
    static std::uint32_t word_of(std::string_view id) {
        char bytes[4] = {0, 0, 0, 0};
        if (id.size() == 4)
            std::memcpy(bytes, id.data(), 4);
        else
            for (std::size_t i = 0; i < id.size() && i < 4; ++i) bytes[i] = id[i];
        std::uint32_t w;
        std::memcpy(&w, bytes, 4);
        return w;
    }
    struct IdLines {
        char id[4];
        std::uint32_t word;  // word_of(id)
        std::size_t length;
        long count;
        long first;  // index of the first line
        bool is(std::string_view other) const { return length == other.size() && word == word_of(other); }
    };
    IdLines& lines_of(std::string_view id);

    std::vector<IdLines> ids_;  // in the order first met
    std::size_t recent_[2] = {0, 0};  // the entries of ids_ found last: runs of lines alternate between few ids
};

// Lines in a line buffer's own form, made apart from any buffer (by a
// thread that builds lines ahead of a writer) and copied into one whole
// (LineBuffer::append_block): the work of the stored form and the counts
// is done where the block is made.
class LineBlock {
public:
    void add(std::string_view line);  // in its stored form
    // A line written in place: start_line gives room for `most` characters,
    // end_line takes what was written up to `end`, in its stored form.
    char* start_line(std::size_t most);
    void end_line(const char* end);
    // The same for a line that begins "|", `id` (four characters), "|".
    void end_line(const char* end, std::string_view id);
    void clear();
    long size() const { return count_; }
    // Calls f(stored line) for every line, in order.
    template <class F>
    void each(F&& f) const {
        for (std::size_t at = 0; at < used_;) {
            const std::size_t n = line_length(bytes_.data() + at);
            f(std::string_view(bytes_.data() + at + 2, n));
            at += 2 + n;
        }
    }

    // A line's two bytes of length, before its characters.
    static std::size_t line_length(const char* p) {
        return static_cast<unsigned char>(p[0]) | (static_cast<std::size_t>(static_cast<unsigned char>(p[1])) << 8);
    }

private:
    friend class LineBuffer;
    // Room for at least n more bytes behind the used ones.
    char* room(std::size_t n);
    // Takes the line written in place up to `end`; its stored form.
    std::string_view close_line(const char* end);
    // Each line: its length in two bytes, then its characters, in the first
    // used_ bytes; the bytes behind them are room kept from earlier lines,
    // so a line written in place costs no fill of its room.
    std::string bytes_;
    std::size_t used_ = 0;
    std::size_t open_ = 0;  // where the line being written in place starts
    long count_ = 0;
    RecordIdCounts ids_;
};

// The spill file of a run's line buffers (line_buffer.cpp).
class SpillFile;

class LineBuffer {
public:
    LineBuffer() = default;
    // Full chunks go to the spill file, when there is one.
    explicit LineBuffer(std::shared_ptr<SpillFile> spill) : spill_(std::move(spill)) {}
    ~LineBuffer();  // the chunks' memory is kept for the run's next buffers
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;

    void append(std::string_view line);  // in its stored form
    // Copies the block's lines behind the last one here.
    void append_block(const LineBlock& block);
    // Moves every line of `other` behind the last one here; `other` is left
    // empty. Its chunks change hands; no line is copied in memory (with a
    // spill file they are written to it).
    void take(LineBuffer& other);
    // Replaces the text of the line at index i (from 0) with the stored form of line.
    void replace(long i, std::string_view line);
    long size() const { return count_; }

    // The lines by record id (see RecordIdCounts).
    long first_of(std::string_view id) const { return ids_.first_of(id); }
    template <class F>
    void each_id(F&& f) const {
        ids_.each_id(f);
    }

    // Calls f(stored line) for every line, in order. A spilled chunk is read
    // back first: RuntimeFailure when that fails.
    template <class F>
    void each(F&& f) const {
        long i = 0;
        std::size_t next_replaced = 0;
        ChunkReader reader;
        for (const Chunk& c : chunks_) {
            const char* p = bytes_of(c, reader);
            const char* end = p + c.used;
            while (p < end) {
                const std::size_t n = LineBlock::line_length(p);
                std::string_view line(p + 2, n);
                p += 2 + n;
                if (next_replaced < replaced_.size() && replaced_[next_replaced].first == i)
                    line = replaced_[next_replaced++].second;
                f(line);
                ++i;
            }
        }
    }

    struct FreeChunk {
        void operator()(char* p) const;
    };

private:
    struct Chunk {
        std::unique_ptr<char[], FreeChunk> bytes;  // the lines, while in memory
        std::size_t used = 0;                      // bytes of lines
        std::shared_ptr<SpillFile> file;           // else the file that holds them,
        std::uint64_t offset = 0;                  // from this byte on
    };
    struct ChunkReader {
        std::unique_ptr<char[], FreeChunk> bytes;  // a spilled chunk read back
        std::shared_ptr<SpillFile> stock;          // where its memory goes back to
        ~ChunkReader();
    };
    static const char* bytes_of(const Chunk& c, ChunkReader& reader);
    void new_chunk();
    bool spill(Chunk& c);
    void count_again();  // counts every line anew

    std::vector<Chunk> chunks_;
    long count_ = 0;
    std::vector<std::pair<long, std::string>> replaced_;  // by index, ascending
    std::shared_ptr<SpillFile> spill_;
    RecordIdCounts ids_;
};

// The line tables whose lines are held in a buffer, by work area.
class LineBuffers {
public:
    // With a crew, a buffer's chunk is made ahead on one of its threads.
    explicit LineBuffers(HelperCrew* crew = nullptr) : crew_(crew) {}
    LineBuffer* of(int area);  // nullptr when the area's lines are rows of its table
    LineBuffer& start(int area);  // an empty buffer takes the area's lines from now on
    // A writer is about to fill this many buffers at once: until chunks for
    // that many have been made, the crew's threads make them ahead, their
    // pages faulted in, so that a buffer's first line need not wait for
    // fresh memory (a huge page the system has yet to back can take
    // milliseconds). Chunks stay in memory only where there is a spill file.
    void expect(std::size_t buffers);
    void stop(int area);  // drops the buffer; the area's lines are rows again

    // After a runtime failure: each buffer's lines are appended to the
    // table open in its area, so that the table's file, written next, holds
    // every line. The buffers are dropped.
    void into_tables(table::Workspace& ws);

    // Empty blocks for lines built ahead, with the room of blocks given
    // back before: the writers' walks, month after month, then fill memory
    // the process has touched already instead of fresh pages.
    std::vector<LineBlock> lend_blocks(std::size_t n);
    void give_back(std::vector<LineBlock>& blocks);  // they are left empty

private:
    std::vector<std::pair<int, std::unique_ptr<LineBuffer>>> buffers_;
    std::vector<LineBlock> blocks_;  // given back, each emptied
    void open_spill();  // the spill file, made once when first needed
    std::shared_ptr<SpillFile> spill_;
    bool spill_tried_ = false;
    HelperCrew* crew_;
};

}  // namespace sped
