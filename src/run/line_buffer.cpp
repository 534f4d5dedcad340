#include "run/line_buffer.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#if defined(__linux__)
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "common/buffer_sizes.h"
#include "common/failure.h"
#include "common/helper_crew.h"
#include "common/text.h"
#include "table/file_io.h"

namespace sped {

namespace {
// Every line table has the fields campo1, campo2 and campo3, in this order.
constexpr table::Field kPart[3] = {{0}, {1}, {2}};
constexpr std::size_t kPartWidth = 200;
// Chunks as large as the table engine's, and never smaller than a line.
constexpr std::size_t kChunkBytes = std::max<std::size_t>(std::size_t{1} << sizes::kArenaChunkShift, 2 * kMaxLine);
constexpr std::size_t kHugePage = std::size_t{1} << 21;

// A chunk aligned to its size where the system offers huge pages, so the
// kernel can back a chunk of 2 MiB with one page: a file of a hundred
// megabytes then costs fifty page faults, not thirty thousand.
char* allocate_chunk() {
#if defined(__linux__)
    constexpr std::size_t align = kChunkBytes % kHugePage == 0 ? kHugePage : alignof(std::max_align_t);
    void* p = std::aligned_alloc(align, kChunkBytes);
    if (p == nullptr) throw std::bad_alloc();
    if (kChunkBytes >= kHugePage) ::madvise(p, kChunkBytes, MADV_HUGEPAGE);
    return static_cast<char*>(p);
#else
    return new char[kChunkBytes];
#endif
}
// Faults in every page of a fresh chunk.
void fault_in(char* chunk) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (::madvise(chunk, kChunkBytes, MADV_POPULATE_WRITE) == 0) return;
#endif
    for (std::size_t at = 0; at < kChunkBytes; at += 4096) chunk[at] = 0;
}
}  // namespace

// A file without a name in the working folder (Linux), open for reading and
// writing; the system removes it when it is closed, however the process
// ends, so it never shows among the work files.
class SpillFile {
public:
    static std::shared_ptr<SpillFile> open() {
#if defined(__linux__) && defined(O_TMPFILE)
        const int fd = ::open(".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) return std::make_shared<SpillFile>(fd);
#endif
        return nullptr;
    }
    explicit SpillFile(int fd) : fd_(fd) {}
    ~SpillFile() {
#if defined(__linux__)
        ::close(fd_);
#endif
    }
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;

    // Appends the bytes; false when they could not all be written (the
    // file then ends where it did). After a failed write (a full disk) the
    // file takes no more.
    bool append(const char* bytes, std::size_t n, std::uint64_t& offset) {
#if defined(__linux__)
        std::size_t done = 0;
        while (done < n) {
            const ssize_t w = ::pwrite(fd_, bytes + done, n - done, static_cast<off_t>(end_ + done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                (void)::ftruncate(fd_, static_cast<off_t>(end_));
                broken_ = true;
                return false;
            }
            done += static_cast<std::size_t>(w);
        }
        offset = end_;
        end_ += n;
        return true;
#else
        (void)bytes, (void)n, (void)offset;
        return false;
#endif
    }
    bool usable() const { return !broken_; }

    // Chunks whose lines are in the file (or dropped) are kept here for the
    // next chunk a buffer of the run needs: memory the process has already
    // touched costs nothing to fill again, while fresh pages cost a fault
    // each. Thread-safe.
    void keep(std::unique_ptr<char[], LineBuffer::FreeChunk> chunk) {
        std::lock_guard<std::mutex> lock(stock_mutex_);
        if (stock_.size() < kStockChunks) stock_.push_back(std::move(chunk));
    }
    // A kept chunk, else null. One a helper is making is waited for:
    // making another here would take as long and cost its memory twice.
    std::unique_ptr<char[], LineBuffer::FreeChunk> reuse() {
        std::unique_lock<std::mutex> lock(stock_mutex_);
        made_ahead_.wait(lock, [&] { return !stock_.empty() || making_ == 0; });
        if (stock_.empty()) return nullptr;
        auto chunk = std::move(stock_.back());
        stock_.pop_back();
        return chunk;
    }
    // A chunk was made on the spot for a buffer of the run.
    void made_one() {
        std::lock_guard<std::mutex> lock(stock_mutex_);
        ++made_;
    }
    // Makes chunks on threads of the crew, their pages faulted in there,
    // until the run's buffers have had `wanted` made in all: the first
    // touch of a fresh huge page can hold a writer for milliseconds.
    static void make_ahead(const std::shared_ptr<SpillFile>& file, std::size_t wanted, HelperCrew& crew) {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(file->stock_mutex_);
                if (file->made_ >= wanted) return;
                ++file->made_;
                ++file->making_;
            }
            if (!make_one_ahead(file, crew)) return;
        }
    }

    void read(std::uint64_t offset, char* to, std::size_t n) const {
#if defined(__linux__)
        if (table::read_at(fd_, offset, to, n)) return;
#else
        (void)offset, (void)to, (void)n;
#endif
        throw RuntimeFailure("Cannot read back the lines held in the spill file");
    }

private:
    static bool make_one_ahead(const std::shared_ptr<SpillFile>& file, HelperCrew& crew) {
        const bool started = crew.start([file] {
            std::unique_ptr<char[], LineBuffer::FreeChunk> chunk;
            try {
                chunk.reset(allocate_chunk());
                fault_in(chunk.get());
            } catch (...) {
                // No memory now: the buffer makes its chunk when it needs one.
            }
            file->end_making(std::move(chunk));
        });
        if (!started) file->end_making(nullptr);
        return started;
    }
    // A chunk being made is in the stock, or none came of it and it counts
    // as made no more; a buffer waiting for it goes on.
    void end_making(std::unique_ptr<char[], LineBuffer::FreeChunk> chunk) {
        std::lock_guard<std::mutex> lock(stock_mutex_);
        if (chunk) stock_.push_back(std::move(chunk));
        else --made_;
        --making_;
        made_ahead_.notify_all();
    }

    static constexpr std::size_t kStockChunks = 8;
    int fd_;
    std::uint64_t end_ = 0;
    bool broken_ = false;  // a write failed: no more writes
    std::mutex stock_mutex_;
    std::vector<std::unique_ptr<char[], LineBuffer::FreeChunk>> stock_;
    std::size_t made_ = 0;    // under stock_mutex_: chunks made for the run's buffers, or being made
    std::size_t making_ = 0;  // under stock_mutex_: of them, those a helper is making
    std::condition_variable made_ahead_;  // a helper is done with a chunk
};

void LineBuffer::FreeChunk::operator()(char* p) const {
#if defined(__linux__)
    std::free(p);
#else
    delete[] p;
#endif
}

std::string_view stored_form(std::string_view line) {
    if (line.size() > kMaxLine) line = line.substr(0, kMaxLine);
    return trim_right(line);
}

std::string_view record_id(std::string_view stored) {
    const std::string_view first = trim_right(stored.substr(0, kPartWidth));
    if (first.size() < 2) return {};
    return first.substr(1, 4);
}

void append_row(table::Table& t, std::string_view line) {
    if (line.size() > kMaxLine) line = line.substr(0, kMaxLine);
    t.begin_row();
    for (int i = 0; i < 3; ++i) {
        const std::size_t start = static_cast<std::size_t>(i) * kPartWidth;
        if (start >= line.size()) break;
        t.put(kPart[i], line.substr(start, kPartWidth));
    }
    t.end_row();
}

namespace {
// A line's length in the two bytes at p, before its characters.
void put_length(char* p, std::size_t length) {
    p[0] = static_cast<char>(length & 0xFF);
    p[1] = static_cast<char>(length >> 8);
}
// Writes the stored line at p in a buffer's form: its length in two bytes,
// then its characters.
void put_line(char* p, std::string_view stored) {
    put_length(p, stored.size());
    if (!stored.empty()) std::memcpy(p + 2, stored.data(), stored.size());
}
}  // namespace

char* LineBlock::room(std::size_t n) {
    if (bytes_.size() - used_ < n) bytes_.resize(std::max(used_ + n, 2 * bytes_.size()));
    return bytes_.data() + used_;
}

void LineBlock::add(std::string_view line) {
    line = stored_form(line);
    put_line(room(2 + line.size()), line);
    ids_.count(line, count_);
    used_ += 2 + line.size();
    ++count_;
}

char* LineBlock::start_line(std::size_t most) {
    open_ = used_;
    return room(2 + most) + 2;
}

std::string_view LineBlock::close_line(const char* end) {
    // The stored form starts where the line does: only its end moves.
    char* const at = bytes_.data() + open_;
    const std::string_view line = stored_form(std::string_view(at + 2, static_cast<std::size_t>(end - (at + 2))));
    put_length(at, line.size());
    used_ = open_ + 2 + line.size();
    return line;
}

void LineBlock::end_line(const char* end) {
    ids_.count(close_line(end), count_);
    ++count_;
}

void LineBlock::end_line(const char* end, std::string_view id) {
    close_line(end);
    ids_.count_id(id, count_);
    ++count_;
}

void LineBlock::clear() {
    used_ = 0;
    count_ = 0;
    ids_.clear();
}

void LineBuffer::append(std::string_view line) {
    line = stored_form(line);
    const std::size_t need = 2 + line.size();
    if (chunks_.empty() || !chunks_.back().bytes || kChunkBytes - chunks_.back().used < need) new_chunk();
    Chunk& c = chunks_.back();
    put_line(c.bytes.get() + c.used, line);
    c.used += need;
    ids_.count(line, count_);
    ++count_;
}

void LineBuffer::append_block(const LineBlock& block) {
    const char* p = block.bytes_.data();
    const char* const end = p + block.used_;
    while (p < end) {
        // As many whole lines as the last chunk has room for, in one copy:
        // a line never spans two chunks.
        if (chunks_.empty() || !chunks_.back().bytes ||
            kChunkBytes - chunks_.back().used < 2 + LineBlock::line_length(p))
            new_chunk();
        Chunk& c = chunks_.back();
        const std::size_t room = kChunkBytes - c.used;
        const char* q = static_cast<std::size_t>(end - p) <= room ? end : p;
        while (q < end) {
            const std::size_t n = 2 + LineBlock::line_length(q);
            if (static_cast<std::size_t>(q - p) + n > room) break;
            q += n;
        }
        std::memcpy(c.bytes.get() + c.used, p, static_cast<std::size_t>(q - p));
        c.used += static_cast<std::size_t>(q - p);
        p = q;
    }
    ids_.merge(block.ids_, count_);
    count_ += block.count_;
}

void LineBuffer::new_chunk() {
    // A full chunk goes to the spill file and its memory takes the next lines.
    if (!chunks_.empty()) spill(chunks_.back());
    Chunk next;
    if (spill_) next.bytes = spill_->reuse();
    if (!next.bytes) {
        next.bytes.reset(allocate_chunk());
        if (spill_) spill_->made_one();
    }
    chunks_.push_back(std::move(next));
}

// Lines held in memory go to the spill file, so that their chunk's memory
// can take other lines; false when they stay where they are.
bool LineBuffer::spill(Chunk& c) {
    if (!c.bytes || !spill_ || !spill_->usable() || !spill_->append(c.bytes.get(), c.used, c.offset)) return false;
    c.file = spill_;
    spill_->keep(std::move(c.bytes));
    return true;
}

LineBuffer::~LineBuffer() {
    if (spill_)
        for (Chunk& c : chunks_)
            if (c.bytes) spill_->keep(std::move(c.bytes));
}

LineBuffer::ChunkReader::~ChunkReader() {
    if (bytes && stock) stock->keep(std::move(bytes));
}

const char* LineBuffer::bytes_of(const Chunk& c, ChunkReader& reader) {
    if (c.bytes) return c.bytes.get();
    if (!reader.bytes) {
        reader.stock = c.file;
        reader.bytes = c.file->reuse();
    }
    if (!reader.bytes) {
        reader.bytes.reset(allocate_chunk());
        c.file->made_one();
    }
    c.file->read(c.offset, reader.bytes.get(), c.used);
    return reader.bytes.get();
}

RecordIdCounts::IdLines& RecordIdCounts::lines_of(std::string_view id) {
    auto is = [&](std::size_t k) { return ids_[k].is(id); };
    for (const std::size_t k : recent_)
        if (k < ids_.size() && is(k)) return ids_[k];
    std::size_t k = 0;
    while (k < ids_.size() && !is(k)) ++k;
    if (k == ids_.size()) {
        IdLines e{};
        if (!id.empty()) std::memcpy(e.id, id.data(), id.size());
        e.word = word_of(id);
        e.length = id.size();
        e.first = -1;
        ids_.push_back(e);
    }
    recent_[1] = recent_[0];
    recent_[0] = k;
    return ids_[k];
}

void RecordIdCounts::count(std::string_view stored, long index) { count_id(record_id(stored), index); }

void RecordIdCounts::count_id(std::string_view id, long index) {
    IdLines& e = lines_of(id);
    if (e.count++ == 0) e.first = index;
}

void RecordIdCounts::merge(const RecordIdCounts& other, long offset) {
    for (const IdLines& o : other.ids_) {
        if (o.count == 0) continue;
        IdLines& e = lines_of(std::string_view(o.id, o.length));
        if (e.count == 0) e.first = o.first + offset;
        e.count += o.count;
    }
}

long RecordIdCounts::first_of(std::string_view id) const {
    for (const IdLines& e : ids_)
        if (e.count > 0 && e.is(id)) return e.first;
    return -1;
}

void LineBuffer::count_again() {
    ids_.clear();
    long i = 0;
    each([&](std::string_view line) { ids_.count(line, i++); });
}

void LineBuffer::take(LineBuffer& other) {
    for (auto& [i, text] : other.replaced_) replaced_.emplace_back(i + count_, std::move(text));
    // Lines handed over whole are spilled here, so that a buffer filled
    // and taken month after month reuses the same memory.
    for (Chunk& c : other.chunks_) {
        spill(c);
        chunks_.push_back(std::move(c));
    }
    ids_.merge(other.ids_, count_);
    count_ += other.count_;
    other.chunks_.clear();
    other.replaced_.clear();
    other.ids_.clear();
    other.count_ = 0;
}

void LineBuffer::replace(long i, std::string_view line) {
    const std::string text(stored_form(line));
    auto at = std::lower_bound(replaced_.begin(), replaced_.end(), i,
                               [](const auto& r, long index) { return r.first < index; });
    if (at != replaced_.end() && at->first == i) {
        if (record_id(at->second) == record_id(text)) {
            at->second = text;
            return;
        }
        at->second = text;
    } else {
        const bool same_id = first_of(record_id(text)) == i;
        replaced_.insert(at, {i, text});
        // The usual replacement, of a first line by one of its own id,
        // leaves every count as it was.
        if (same_id) return;
    }
    count_again();
}

LineBuffer* LineBuffers::of(int area) {
    for (auto& [a, b] : buffers_)
        if (a == area) return b.get();
    return nullptr;
}

void LineBuffers::open_spill() {
    if (spill_tried_) return;
    spill_ = SpillFile::open();
    spill_tried_ = true;
}

void LineBuffers::expect(std::size_t buffers) {
    open_spill();
    if (spill_ && crew_) SpillFile::make_ahead(spill_, buffers, *crew_);
}

LineBuffer& LineBuffers::start(int area) {
    stop(area);
    open_spill();
    buffers_.emplace_back(area, std::make_unique<LineBuffer>(spill_));
    return *buffers_.back().second;
}

void LineBuffers::stop(int area) {
    std::erase_if(buffers_, [&](const auto& b) { return b.first == area; });
}

std::vector<LineBlock> LineBuffers::lend_blocks(std::size_t n) {
    std::vector<LineBlock> lent;
    lent.reserve(n);
    while (lent.size() < n && !blocks_.empty()) {
        lent.push_back(std::move(blocks_.back()));
        blocks_.pop_back();
    }
    lent.resize(n);
    return lent;
}

void LineBuffers::give_back(std::vector<LineBlock>& blocks) {
    for (LineBlock& b : blocks) {
        b.clear();
        blocks_.push_back(std::move(b));
    }
    blocks.clear();
}

void LineBuffers::into_tables(table::Workspace& ws) {
    for (auto& [area, buffer] : buffers_)
        if (table::Table* t = ws.in_area(area)) buffer->each([&](std::string_view line) { append_row(*t, line); });
    buffers_.clear();
}

}  // namespace sped
