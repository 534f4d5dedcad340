/*
 * Keeps one field's keys over a RowStore as a sorted byte array of fixed-size entries, each the
 * key in byte-comparable form followed by the big-endian record number, so one byte comparison
 * orders them. Appended records are held as a contiguous run and other new or changed records in a
 * queue; every lookup first calls merge_queued, and merge_now folds them in. Seeks find the first
 * entry not below a key by binary search. A small index sought often without changes also builds a
 * hash of whole keys and a memo of earlier seeks; changed() drops both.
 */
#include "table/key_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "common/failure.h"

namespace sped::table {

namespace {

// Big-endian, so the bytes compare in the same order as the numbers.
void put_be32(unsigned char* out, std::uint32_t v) {
    out[0] = static_cast<unsigned char>(v >> 24);
    out[1] = static_cast<unsigned char>(v >> 16);
    out[2] = static_cast<unsigned char>(v >> 8);
    out[3] = static_cast<unsigned char>(v);
}

void put_be64(unsigned char* out, std::uint64_t v) {
    for (int i = 7; i >= 0; --i) {
        out[i] = static_cast<unsigned char>(v);
        v >>= 8;
    }
}

std::uint64_t get_be64(const unsigned char* in) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | in[i];
    return v;
}

// A date serial as bytes in calendar order (the empty date, the smallest
// serial, first).
void date_key(std::int32_t d, unsigned char* out) {
    // Flipping the sign bit maps signed order onto unsigned: -1 becomes 0x7FFFFFFF and sorts just
    // below 0, which becomes 0x80000000.
    put_be32(out, static_cast<std::uint32_t>(d) ^ 0x80000000u);
}

// A number as bytes in numeric order; 0 and -0 are one key.
void number_key(double n, unsigned char* out) {
    if (n == 0) n = 0.0;
    std::uint64_t bits;
    std::memcpy(&bits, &n, sizeof bits);
    // A negative number has every bit inverted, so a larger magnitude sorts lower; a positive one
    // gains the sign bit, so it sorts above every negative: 1.0 gives 0xBFF0... and -1.0 gives
    // 0x400F....
    bits = (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
    put_be64(out, bits);
}

// memcmp's order of the first m bytes, inline: keys are short, and a
// binary search over them spends most of its time here.
inline int compare_bytes(const unsigned char* a, const unsigned char* b, std::size_t m) {
    std::size_t i = 0;
    // Eight bytes at a time; on little-endian machines the words are byte-swapped so that the
    // first differing byte is the most significant, and integer order equals memcmp's.
    for (; i + 8 <= m; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            if constexpr (std::endian::native == std::endian::little) {
                x = __builtin_bswap64(x);
                y = __builtin_bswap64(y);
            }
            return x < y ? -1 : 1;
        }
    }
    // Then at most one 4-byte word, then the remaining bytes one by one.
    if (i + 4 <= m) {
        std::uint32_t x, y;
        std::memcpy(&x, a + i, 4);
        std::memcpy(&y, b + i, 4);
        if (x != y) {
            if constexpr (std::endian::native == std::endian::little) {
                x = __builtin_bswap32(x);
                y = __builtin_bswap32(y);
            }
            return x < y ? -1 : 1;
        }
        i += 4;
    }
    for (; i < m; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

// The widest text key accepted; position() sizes its stack buffer from it.
constexpr std::size_t kMaxTextKey = 255;
// Up to this many pending entries are inserted one by one; more are merged with the index in one
// linear pass.
constexpr std::size_t kSmallMerge = 8;
// The hash of whole keys: for indexes of at most this many entries, built
// after this many unchanged seeks and at least one per eight entries.
constexpr std::size_t kHashMaxEntries = std::size_t{1} << 16;
constexpr std::size_t kHashMinSeeks = 64;

std::uint64_t hash_bytes(const unsigned char* p, std::size_t n) {
    // Seeds with the length, folds in 8-byte words with a multiply and shift and then the tail
    // bytewise, and mixes at the end so that high bits reach the low bits that callers keep by
    // masking.
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    h ^= h >> 29;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 32);
}

}  // namespace

KeyIndex::KeyIndex(const RowStore& rows, int field, const FieldDef& def, const CodePage& cp,
                   std::string file)
    : rows_(rows), field_(field), type_(def.type), width_(static_cast<std::size_t>(def.width)),
      cp_(cp), file_(std::move(file)) {
    // The key takes the text's full width, 4 bytes for a date serial or 8 for a double.
    switch (type_) {
        case FieldType::Text: key_bytes_ = width_; break;
        case FieldType::Date: key_bytes_ = 4; break;
        case FieldType::Number: key_bytes_ = 8; break;
    }
    if (type_ == FieldType::Text && width_ > kMaxTextKey)
        throw RuntimeFailure("An index key is at most 255 bytes wide");
    // Each entry is the key plus a 4-byte record number; the index is built from every row at
    // once.
    stride_ = key_bytes_ + 4;
    rebuild();
}

// Record numbers are 1-based while the row store is indexed from 0. When the code page's byte
// order is its collation the text is copied raw; otherwise each byte becomes its weight.
void KeyIndex::make_entry(std::uint32_t recno, unsigned char* out) const {
    switch (type_) {
        case FieldType::Text: {
            const std::string_view t = rows_.text(recno - 1, field_);
            if (cp_.byte_order()) {
                std::memcpy(out, t.data(), t.size());
            } else {
                for (std::size_t i = 0; i < t.size(); ++i)
                    out[i] = cp_.weight(static_cast<unsigned char>(t[i]));
            }
            // Padding with the weight of a blank makes a shorter text compare as if blank-padded
            // to the width; the store's text must be no wider than the field.
            std::memset(out + t.size(), cp_.weight(' '), width_ - t.size());
            break;
        }
        case FieldType::Date: date_key(rows_.date(recno - 1, field_), out); break;
        case FieldType::Number: number_key(rows_.number(recno - 1, field_), out); break;
    }
    // The record number after the key orders equal keys by record and makes every entry unique.
    put_be32(out + key_bytes_, recno);
}

// Sorts whole entries by their bytes, skipping the sort when they already are in order.
void KeyIndex::sort_entries(std::vector<unsigned char>& buf) const {
    const std::size_t n = buf.size() / stride_;
    auto entry_less = [this](const unsigned char* a, const unsigned char* b) {
        return compare_bytes(a, b, stride_) < 0;
    };
    // Appends usually come in key order already (dates of a journal, codes
    // of a sorted chart).
    bool sorted = true;
    for (std::size_t i = 1; i < n && sorted; ++i)
        sorted = !entry_less(buf.data() + i * stride_, buf.data() + (i - 1) * stride_);
    if (sorted) return;
    // Any 8-byte entry read big-endian orders as its bytes do, so the integers are sorted directly
    // instead of through pointers.
    if (stride_ == 8) {  // a date and its record number: one 64-bit integer
        std::vector<std::uint64_t> keys(n);
        for (std::size_t i = 0; i < n; ++i) keys[i] = get_be64(buf.data() + i * 8);
        std::sort(keys.begin(), keys.end());
        for (std::size_t i = 0; i < n; ++i) put_be64(buf.data() + i * 8, keys[i]);
        return;
    }
    // Otherwise pointers are sorted and the entries copied into a new buffer in their order.
    std::vector<const unsigned char*> ptrs(n);
    for (std::size_t i = 0; i < n; ++i) ptrs[i] = buf.data() + i * stride_;
    std::sort(ptrs.begin(), ptrs.end(), entry_less);
    std::vector<unsigned char> out(buf.size());
    for (std::size_t i = 0; i < n; ++i) std::memcpy(out.data() + i * stride_, ptrs[i], stride_);
    buf.swap(out);
}

// Builds the whole index anew from every row and empties the run and the queue; an empty run is
// encoded as from 1, to 0.
void KeyIndex::rebuild() {
    const std::size_t n = rows_.size();
    entries_.assign(n * stride_, 0);
    for (std::size_t i = 0; i < n; ++i)
        make_entry(static_cast<std::uint32_t>(i + 1), entries_.data() + i * stride_);
    sort_entries(entries_);
    queued_.clear();
    is_queued_.clear();
    run_from_ = 1;
    run_to_ = 0;
    changed();
}

void KeyIndex::clear() {
    // Drops the caches first, then all entries and their memory.
    changed();
    entries_.clear();
    entries_.shrink_to_fit();
    queued_.clear();
    is_queued_.clear();
    run_from_ = 1;
    run_to_ = 0;
}

// Records from..to have been appended; a range that starts the run or continues it just moves its
// end, with no per-record work.
void KeyIndex::added(std::uint32_t from, std::uint32_t to) {
    if (from > to) return;
    // A run that starts the queue or carries on its run joins it whole.
    if (run_from_ > run_to_ || from == run_to_ + 1) {
        if (run_from_ > run_to_) run_from_ = from;
        run_to_ = to;
        return;
    }
    // The test comes before the increment, so a range ending at the largest record number does not
    // wrap around.
    for (std::uint32_t recno = from;; ++recno) {
        added(recno);
        if (recno == to) break;
    }
}

// A record that continues the run extends it; otherwise the run moves to the queue and this record
// starts a new one.
void KeyIndex::added(std::uint32_t recno) {
    if (run_from_ > run_to_) {
        run_from_ = run_to_ = recno;
        return;
    }
    if (recno == run_to_ + 1) {
        run_to_ = recno;
        return;
    }
    // A queued record gets its entry at merge time; queueing it again would give it two entries.
    if (is_queued(recno)) return;
    queue_run_singly();
    run_from_ = run_to_ = recno;
}

// Moves the run into the queue and marks each of its records in is_queued_, which is indexed by
// record number less one and grows as needed.
void KeyIndex::queue_run_singly() {
    if (run_from_ > run_to_) return;
    if (is_queued_.size() < run_to_) is_queued_.resize(run_to_, false);
    for (std::uint32_t r = run_from_; r <= run_to_; ++r) {
        is_queued_[r - 1] = true;
        queued_.push_back(r);
    }
    run_from_ = 1;
    run_to_ = 0;
}

// Must be called before the record's key changes: position() rebuilds the entry from the current
// row, so only the old key finds it. The entry is removed and the record queued, to be inserted
// under its new key at the next merge.
void KeyIndex::key_changing(std::uint32_t recno) {
    if (is_queued(recno)) return;  // enters the order under whatever key it has then
    const std::size_t p = position(recno);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(p * stride_),
                   entries_.begin() + static_cast<std::ptrdiff_t>((p + 1) * stride_));
    changed();
    if (is_queued_.size() < recno) is_queued_.resize(recno, false);
    is_queued_[recno - 1] = true;
    queued_.push_back(recno);
}

void KeyIndex::changed() {
    // Every seek count and cache starts over after any change to the entries.
    seeks_unchanged_ = 0;
    // Constant time: the slots are set afresh when next used.
    recalls_.clear();
    recall_keys_.clear();
    recall_count_ = 0;
    if (!hash_.empty()) {
        hash_.clear();
        hash_.shrink_to_fit();
    }
}

// Open addressing with linear probing over a power-of-two table at least twice the entry count, so
// a mask picks the slot: 100 entries take 256 slots. A slot holds position plus one, and 0 marks
// an empty slot.
void KeyIndex::build_hash() {
    const std::size_t n = entries_.size() / stride_;
    std::size_t slots = 16;
    while (slots < 2 * n) slots *= 2;
    hash_.assign(slots, 0);
    const std::size_t mask = slots - 1;
    for (std::size_t p = 0; p < n; ++p) {
        const unsigned char* e = entries_.data() + p * stride_;
        // Only the first of equal keys: a seek finds the first in order.
        if (p > 0 && compare_bytes(e - stride_, e, key_bytes_) == 0) continue;
        std::size_t h = static_cast<std::size_t>(hash_bytes(e, key_bytes_)) & mask;
        while (hash_[h] != 0) h = (h + 1) & mask;
        hash_[h] = static_cast<std::uint32_t>(p + 1);
    }
}

// Returns a whole key's position, -2 when the key is absent, or -1 when there is no hash and none
// is worth building yet. With 1000 entries the table is built at the 125th unchanged seek, since
// n/8 exceeds 64.
long KeyIndex::hashed_place(const unsigned char* k) {
    if (hash_.empty()) {
        const std::size_t n = entries_.size() / stride_;
        if (n == 0 || n > kHashMaxEntries) return -1;
        if (++seeks_unchanged_ < kHashMinSeeks || seeks_unchanged_ < n / 8) return -1;
        build_hash();
    }
    const std::size_t mask = hash_.size() - 1;
    for (std::size_t h = static_cast<std::size_t>(hash_bytes(k, key_bytes_)) & mask;;
         h = (h + 1) & mask) {
        const std::uint32_t slot = hash_[h];
        // An empty slot ends the probe: no entry holds this key.
        if (slot == 0) return -2;
        const std::size_t p = slot - 1;
        if (compare_bytes(entries_.data() + p * stride_, k, key_bytes_) == 0)
            return static_cast<long>(p);
    }
}

// Finds an earlier seek of the same bytes, length and longer flag in the memo, giving back its
// place and hit.
bool KeyIndex::recalled(std::uint64_t h, const unsigned char* k, std::size_t m, bool longer,
                        std::size_t& place, bool& hit) const {
    if (recalls_.empty()) return false;
    const std::size_t mask = recalls_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(h) & mask;; i = (i + 1) & mask) {
        const Recall& r = recalls_[i];
        if (!r.used) return false;
        if (r.hash == h && r.length == m && r.longer == longer &&
            (m == 0 || std::memcmp(recall_keys_.data() + r.key_at, k, m) == 0)) {
            place = r.place;
            hit = r.hit;
            return true;
        }
    }
}

void KeyIndex::remember(std::uint64_t h, const unsigned char* k, std::size_t m, bool longer,
                        std::size_t place, bool hit) {
    if (recall_count_ >= kHashMaxEntries) return;  // enough remembered; search the rest
    // Starts at 1024 slots and doubles once more than half are used, reinserting each slot by its
    // stored hash; the key bytes stay in recall_keys_ at their offsets.
    if (recalls_.empty()) recalls_.assign(1024, Recall{});
    if (2 * (recall_count_ + 1) > recalls_.size()) {
        std::vector<Recall> grown(2 * recalls_.size());
        const std::size_t mask = grown.size() - 1;
        for (const Recall& r : recalls_) {
            if (!r.used) continue;
            std::size_t i = static_cast<std::size_t>(r.hash) & mask;
            while (grown[i].used) i = (i + 1) & mask;
            grown[i] = r;
        }
        recalls_.swap(grown);
    }
    const std::size_t mask = recalls_.size() - 1;
    std::size_t i = static_cast<std::size_t>(h) & mask;
    while (recalls_[i].used) i = (i + 1) & mask;
    Recall& r = recalls_[i];
    r.hash = h;
    r.key_at = static_cast<std::uint32_t>(recall_keys_.size());
    r.place = static_cast<std::uint32_t>(place);
    r.length = static_cast<std::uint16_t>(m);
    r.used = true;
    r.longer = longer;
    r.hit = hit;
    recall_keys_.insert(recall_keys_.end(), k, k + m);
    ++recall_count_;
}

void KeyIndex::merge_now() {
    // The contiguous run's length, 0 when it is empty.
    const std::size_t run = run_from_ > run_to_ ? 0 : std::size_t{run_to_} - run_from_ + 1;
    changed();
    // Entries for the queued records, then for the run, built from the rows as they stand now.
    std::vector<unsigned char> added((queued_.size() + run) * stride_);
    for (std::size_t i = 0; i < queued_.size(); ++i) {
        make_entry(queued_[i], added.data() + i * stride_);
        is_queued_[queued_[i] - 1] = false;
    }
    for (std::size_t i = 0; i < run; ++i)
        make_entry(run_from_ + static_cast<std::uint32_t>(i), added.data() + (queued_.size() + i) * stride_);
    queued_.clear();
    run_from_ = 1;
    run_to_ = 0;
    sort_entries(added);
    const std::size_t q = added.size() / stride_;
    const std::size_t n = entries_.size() / stride_;
    // An empty index simply takes the sorted new entries.
    if (n == 0) {
        entries_.swap(added);
    } else if (q <= kSmallMerge) {
        for (std::size_t i = 0; i < q; ++i) {
            const unsigned char* e = added.data() + i * stride_;
            const std::size_t p = lower_bound_key(e, stride_, false);
            entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(p * stride_), e,
                            e + stride_);
        }
    } else {
        std::vector<unsigned char> merged((n + q) * stride_);
        const unsigned char* a = entries_.data();
        const unsigned char* a_end = a + entries_.size();
        const unsigned char* b = added.data();
        const unsigned char* b_end = b + added.size();
        unsigned char* out = merged.data();
        while (a < a_end && b < b_end) {
            // On equal entries the existing one goes first.
            const bool take_b = compare_bytes(b, a, stride_) < 0;
            const unsigned char*& from = take_b ? b : a;
            std::memcpy(out, from, stride_);
            from += stride_;
            out += stride_;
        }
        if (a < a_end) std::memcpy(out, a, static_cast<std::size_t>(a_end - a));
        if (b < b_end) std::memcpy(out, b, static_cast<std::size_t>(b_end - b));
        entries_.swap(merged);
    }
}

// The record numbers of all entries, in key order.
std::vector<std::uint32_t> KeyIndex::order() {
    merge_queued();
    const std::size_t n = entries_.size() / stride_;
    std::vector<std::uint32_t> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = recno_of(entries_.data() + i * stride_);
    return out;
}

// Compares only the first m bytes of each entry. With strictly false the result is the first entry
// not below k; with it true, the first above k. For prefixes A, B, B, C and k B: 1, or 3 when
// strict.
std::size_t KeyIndex::lower_bound_key(const unsigned char* k, std::size_t m, bool strictly) const {
    // Branch-free halving: the probe's outcome picks the half by a
    // conditional move, so the search costs no mispredicted jumps.
    std::size_t n = entries_.size() / stride_;
    if (n == 0) return 0;
    const unsigned char* const first = entries_.data();
    const unsigned char* base = first;
    const int limit = strictly ? 1 : 0;  // an entry below k compares under limit
    while (n > 1) {
        const std::size_t half = n / 2;
        const unsigned char* mid = base + half * stride_;
        // The probe picks the half by a conditional move, not a branch: n shrinks by half while
        // base stays on the last entry known to be below k.
        base = compare_bytes(mid, k, m) < limit ? mid : base;
        n -= half;
    }
    const std::size_t place = static_cast<std::size_t>(base - first) / stride_;
    // base is below k only when every entry is, so the place is one past it.
    return compare_bytes(base, k, m) < limit ? place + 1 : place;
}

// Builds the record's full entry, record number included, so the search lands exactly on that
// record's entry.
std::size_t KeyIndex::position(std::uint32_t recno) {
    merge_queued();
    std::array<unsigned char, kMaxTextKey + 4> e;
    make_entry(recno, e.data());
    return lower_bound_key(e.data(), stride_, false);
}

std::size_t KeyIndex::seek_text(std::string_view s, bool& hit) {
    merge_queued();
    // A search text longer than the key matches no key: a key equal to its
    // first bytes sorts below it.
    const std::size_t m = std::min(s.size(), width_);
    // The search text converted as entries convert their text, cut to the width.
    std::array<unsigned char, kMaxTextKey> k;
    if (cp_.byte_order()) {
        std::memcpy(k.data(), s.data(), m);
    } else {
        for (std::size_t i = 0; i < m; ++i) k[i] = cp_.weight(static_cast<unsigned char>(s[i]));
    }
    const bool longer = s.size() > width_;
    // Only a text of exactly the key's width can equal a whole key; when there is no hash (-1) the
    // search goes on below.
    if (s.size() == width_) {
        const long place = hashed_place(k.data());
        if (place != -1) {
            hit = place >= 0;
            // A miss found by the hash gives the end of the index, not where the text would sort.
            return hit ? static_cast<std::size_t>(place) : entries_.size() / stride_;
        }
    }
    // A small index sought often without changing remembers where each
    // shorter text led.
    const std::size_t n = entries_.size() / stride_;
    // The memo uses the same thresholds as the whole-key hash.
    const bool recall = n > 0 && n <= kHashMaxEntries && ++seeks_unchanged_ >= kHashMinSeeks &&
                        seeks_unchanged_ >= n / 8;
    std::uint64_t h = 0;
    if (recall) {
        // The longer flag is folded into the hash, so the two searches of the same bytes are
        // remembered apart.
        h = hash_bytes(k.data(), m) ^ (longer ? 0x2545F4914F6CDD1Dull : 0);
        std::size_t place = 0;
        if (recalled(h, k.data(), m, longer, place, hit)) return place;
    }
    const std::size_t p = lower_bound_key(k.data(), m, longer);
    // A hit needs only the first m bytes equal, so a shorter text finds a key that starts with it:
    // AB hits ABCD in a 4-byte field.
    hit = !longer && p < n && compare_bytes(entries_.data() + p * stride_, k.data(), m) == 0;
    if (recall) remember(h, k.data(), m, longer, p, hit);
    return p;
}

// The first entry with this date, which is the lowest record number holding it, since record
// numbers order equal keys.
std::size_t KeyIndex::seek_date(std::int32_t d, bool& hit) {
    merge_queued();
    unsigned char k[4];
    date_key(d, k);
    const std::size_t p = lower_bound_key(k, 4, false);
    hit = p < entries_.size() / stride_ && compare_bytes(entries_.data() + p * stride_, k, 4) == 0;
    return p;
}

// As seek_date, on the number's 8-byte key; 0 and -0 find the same entries.
std::size_t KeyIndex::seek_number(double n, bool& hit) {
    merge_queued();
    unsigned char k[8];
    number_key(n, k);
    const std::size_t p = lower_bound_key(k, 8, false);
    hit = p < entries_.size() / stride_ && compare_bytes(entries_.data() + p * stride_, k, 8) == 0;
    return p;
}

}  // namespace sped::table
