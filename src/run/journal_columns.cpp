#include "run/journal_columns.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "common/tables.h"
#include "table/table.h"

namespace sped {

namespace {

// Eight bytes at a time: codes are short, and every journal line looks up
// three. A text of eight bytes or more ends with its last eight bytes, read
// whole even where they overlap the word before.
std::uint64_t hash_text(std::string_view s) {
    std::uint64_t h = 0xcbf29ce484222325ull ^ s.size();
    const char* p = s.data();
    std::size_t n = s.size();
    std::uint64_t w = 0;
    if (n >= 8) {
        for (; n > 8; p += 8, n -= 8) {
            std::memcpy(&w, p, 8);
            h = (h ^ w) * 0xff51afd7ed558ccdull;
            h ^= h >> 32;
        }
        std::memcpy(&w, s.data() + s.size() - 8, 8);
    } else {
        for (std::size_t i = 0; i < n; ++i) w = (w << 8) | static_cast<unsigned char>(p[i]);
    }
    // Every byte of the last word reaches the low bits, which pick the slot.
    h = (h ^ w) * 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 33);
}

constexpr std::uint64_t kIdBits = 0xffffffffull;

std::uint64_t tag_of(std::uint64_t hash) { return hash & ~kIdBits; }

}  // namespace

void CodeList::grow() {
    std::vector<std::uint64_t> slots(slots_.empty() ? 1024 : slots_.size() * 2, 0);
    const std::size_t mask = slots.size() - 1;
    for (std::uint32_t id = 0; id < places_.size(); ++id) {
        const std::uint64_t hash = hash_text(text(id));
        std::size_t at = hash & mask;
        while (slots[at] != 0) at = (at + 1) & mask;
        slots[at] = tag_of(hash) | (id + 1);
    }
    slots_ = std::move(slots);
}

void CodeList::clear() {
    bytes_.clear();
    places_.clear();
    std::fill(slots_.begin(), slots_.end(), 0);
}

namespace {
// Whether the first and the last word of n bytes (sizeof(Word) <= n <= 2 *
// sizeof(Word), so the two cover them all) are the same at a and at b.
template <class Word>
bool same_ends(const char* a, const char* b, std::size_t n) {
    Word a1, a2, b1, b2;
    std::memcpy(&a1, a, sizeof(Word));
    std::memcpy(&b1, b, sizeof(Word));
    std::memcpy(&a2, a + n - sizeof(Word), sizeof(Word));
    std::memcpy(&b2, b + n - sizeof(Word), sizeof(Word));
    return a1 == b1 && a2 == b2;
}

// Whether n bytes at a and at b are the same: codes are short, so they are
// compared a word or two at a time (the words overlap) without a call.
bool same_bytes(const char* a, const char* b, std::size_t n) {
    if (n > 16) return std::memcmp(a, b, n) == 0;
    if (n >= 8) return same_ends<std::uint64_t>(a, b, n);
    if (n >= 4) return same_ends<std::uint32_t>(a, b, n);
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}
}  // namespace

std::size_t CodeList::slot_of(std::string_view s, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t tag = tag_of(hash);
    std::size_t at = hash & mask;
    for (std::uint64_t slot; (slot = slots_[at]) != 0; at = (at + 1) & mask) {
        if (tag_of(slot) != tag) continue;
        const Place& place = places_[(slot & kIdBits) - 1];
        if (place.length == s.size() && same_bytes(bytes_.data() + place.start, s.data(), s.size())) break;
    }
    return at;
}

bool CodeList::find(std::string_view s, std::uint32_t& id) const {
    if (slots_.empty()) return false;
    const std::uint64_t slot = slots_[slot_of(s, hash_text(s))];
    if (slot == 0) return false;
    id = static_cast<std::uint32_t>((slot & kIdBits) - 1);
    return true;
}

std::uint32_t CodeList::id_of(std::string_view s) {
    if ((places_.size() + 1) * 2 > slots_.size()) grow();
    const std::uint64_t hash = hash_text(s);
    const std::size_t at = slot_of(s, hash);
    if (slots_[at] != 0) return static_cast<std::uint32_t>((slots_[at] & kIdBits) - 1);
    const auto id = static_cast<std::uint32_t>(places_.size());
    places_.push_back(Place{static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(s.size())});
    bytes_.append(s);
    slots_[at] = tag_of(hash) | (id + 1);
    return id;
}

namespace {

// The rows sorted by date, equal dates in row order: counted by day when
// the dates span a stretch not much longer than the journal (a year of
// entries), else sorted.
std::vector<std::uint32_t> order_by_date(const std::vector<std::int32_t>& date) {
    std::vector<std::uint32_t> order(date.size());
    if (date.empty()) return order;
    const auto [lo, hi] = std::minmax_element(date.begin(), date.end());
    const std::int64_t span = static_cast<std::int64_t>(*hi) - *lo + 1;
    if (span > static_cast<std::int64_t>(date.size()) * 4 + 4096) {
        for (std::uint32_t r = 0; r < order.size(); ++r) order[r] = r;
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return date[a] < date[b]; });
        return order;
    }
    std::vector<std::uint32_t> start(static_cast<std::size_t>(span) + 1, 0);
    for (const std::int32_t d : date) ++start[static_cast<std::size_t>(d - *lo) + 1];
    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    for (std::uint32_t r = 0; r < date.size(); ++r) order[start[static_cast<std::size_t>(date[r] - *lo)]++] = r;
    return order;
}

std::shared_ptr<JournalColumns> read_columns(table::Table& g) {
    auto j = std::make_shared<JournalColumns>();
    const table::Field data = g.field("data"), debit = g.field("campo04"),
                       credit = g.field("campo05"), history = g.field("campo06"),
                       amount = g.field("campo07");
    const auto n = static_cast<std::size_t>(g.count());
    j->date.reserve(n);
    j->amount_cents.reserve(n);
    j->debit.reserve(n);
    j->credit.reserve(n);
    j->history.reserve(n);
    for (long r = 1; r <= g.count(); ++r) {
        g.go_to(r);
        j->date.push_back(g.date(data).serial());
        j->add_amount(g.number(amount));
        j->debit.push_back(j->accounts.id_of(g.text(debit)));
        j->credit.push_back(j->accounts.id_of(g.text(credit)));
        j->history.push_back(j->histories.id_of(g.text(history)));
    }
    return j;
}

}  // namespace

void JournalColumns::add_amount(double a) {
    if (in_cents()) {
        std::int64_t c = 0;
        if (cents_of_amount(a, c)) {
            amount_cents.push_back(c);
            return;
        }
        // The first amount that cents cannot hold: every amount as a double.
        amount_doubles.reserve(std::max(amount_cents.capacity(), amount_cents.size() + 1));
        for (const std::int64_t earlier : amount_cents) amount_doubles.push_back(amount_of(earlier));
        std::vector<std::int64_t>().swap(amount_cents);
    }
    amount_doubles.push_back(a);
}

JournalColumns::~JournalColumns() {
    if (orderer_.joinable()) orderer_.join();
}

void JournalColumns::order_ahead() {
    // A short journal is ordered sooner than a thread starts.
    constexpr std::size_t kAheadFrom = 16384;
    if (ordered_ || orderer_.joinable() || size() < kAheadFrom) return;
    try {
        orderer_ = std::thread([this] {
            try {
                by_date_ = order_by_date(date);
                ordered_ = true;
            } catch (...) {
                // Left to date_order(), which meets the same failure on its caller's thread.
            }
        });
    } catch (const std::system_error&) {
    }
}

const std::vector<std::uint32_t>& JournalColumns::date_order() const {
    if (orderer_.joinable()) orderer_.join();
    if (!ordered_) {
        by_date_ = order_by_date(date);
        ordered_ = true;
    }
    return by_date_;
}

std::span<const std::uint32_t> JournalColumns::dated(std::int32_t from, std::int32_t to) const {
    const std::vector<std::uint32_t>& by_date = date_order();
    auto before = [&](std::uint32_t row, std::int32_t d) { return date[row] < d; };
    const auto first = std::lower_bound(by_date.begin(), by_date.end(), from, before);
    const auto last = std::lower_bound(first, by_date.end(), to, [&](std::uint32_t row, std::int32_t d) {
        return date[row] <= d;
    });
    return {first, last};
}

const JournalColumns& journal_columns(Run& run) {
    table::Table& g = run.ws.area(tables::BLOCO_G.area);
    JournalCache& cache = run.journal;
    if (!cache.columns || cache.table != &g || cache.changes != g.changes()) {
        const long at = g.recno();
        cache.columns = read_columns(g);
        g.go_to(at);
        cache.table = &g;
        cache.changes = g.changes();
    }
    return *cache.columns;
}

}  // namespace sped
