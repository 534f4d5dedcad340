#include "table/key_index.h"

#include <algorithm>
#include <cstring>

namespace sped::table {

namespace {

// The bytes of a stored text as its padded value: past the stored bytes,
// blanks up to the width.
inline unsigned char padded_at(std::string_view s, std::size_t i) {
    return i < s.size() ? static_cast<unsigned char>(s[i]) : ' ';
}

}  // namespace

int compare_padded(std::string_view a, std::string_view b, const CodePage& cp) {
    const std::size_t m = std::min(a.size(), b.size());
    if (cp.byte_order()) {
        if (int c = std::memcmp(a.data(), b.data(), m)) return c;
    } else {
        for (std::size_t i = 0; i < m; ++i) {
            unsigned char wa = cp.weight(static_cast<unsigned char>(a[i]));
            unsigned char wb = cp.weight(static_cast<unsigned char>(b[i]));
            if (wa != wb) return wa < wb ? -1 : 1;
        }
    }
    // The longer one goes on against the other's padding blanks.
    const bool a_longer = a.size() > b.size();
    std::string_view tail = a_longer ? a.substr(m) : b.substr(m);
    const unsigned char blank = cp.weight(' ');
    for (char ch : tail) {
        unsigned char w = cp.weight(static_cast<unsigned char>(ch));
        if (w != blank) return (w > blank) == a_longer ? 1 : -1;
    }
    return 0;
}

KeyIndex::KeyIndex(const RowStore& rows, int field, const FieldDef& def, const CodePage& cp,
                   std::string file)
    : rows_(rows), field_(field), type_(def.type), width_(static_cast<std::size_t>(def.width)),
      cp_(cp), file_(std::move(file)) {
    rebuild();
}

int KeyIndex::compare_keys(std::uint32_t a, std::uint32_t b) const {
    switch (type_) {
        case FieldType::Text:
            return compare_padded(rows_.text(a - 1, field_), rows_.text(b - 1, field_), cp_);
        case FieldType::Date: {
            std::int32_t x = rows_.date(a - 1, field_), y = rows_.date(b - 1, field_);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case FieldType::Number: {
            double x = rows_.number(a - 1, field_), y = rows_.number(b - 1, field_);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    }
    return 0;
}

bool KeyIndex::before(std::uint32_t a, std::uint32_t b) const {
    int c = compare_keys(a, b);
    return c != 0 ? c < 0 : a < b;
}

void KeyIndex::rebuild() {
    const std::size_t n = rows_.size();
    sorted_.resize(n);
    for (std::size_t i = 0; i < n; ++i) sorted_[i] = static_cast<std::uint32_t>(i + 1);
    std::sort(sorted_.begin(), sorted_.end(),
              [this](std::uint32_t a, std::uint32_t b) { return before(a, b); });
    queued_.clear();
    is_queued_.assign(n, false);
}

void KeyIndex::clear() {
    sorted_.clear();
    queued_.clear();
    is_queued_.clear();
}

void KeyIndex::added(std::uint32_t recno) {
    if (is_queued_.size() < recno) is_queued_.resize(recno, false);
    is_queued_[recno - 1] = true;
    queued_.push_back(recno);
}

void KeyIndex::key_changing(std::uint32_t recno) {
    if (is_queued_[recno - 1]) return;  // enters the order under whatever key it has then
    merge_queued();
    sorted_.erase(sorted_.begin() + static_cast<std::ptrdiff_t>(position(recno)));
    is_queued_[recno - 1] = true;
    queued_.push_back(recno);
}

void KeyIndex::merge_queued() {
    if (queued_.empty()) return;
    auto less = [this](std::uint32_t a, std::uint32_t b) { return before(a, b); };
    std::sort(queued_.begin(), queued_.end(), less);
    if (queued_.size() <= 8) {
        for (std::uint32_t r : queued_)
            sorted_.insert(std::upper_bound(sorted_.begin(), sorted_.end(), r, less), r);
    } else {
        merge_buf_.resize(sorted_.size() + queued_.size());
        std::merge(sorted_.begin(), sorted_.end(), queued_.begin(), queued_.end(),
                   merge_buf_.begin(), less);
        sorted_.swap(merge_buf_);
        merge_buf_.clear();
        merge_buf_.shrink_to_fit();
    }
    for (std::uint32_t r : queued_) is_queued_[r - 1] = false;
    queued_.clear();
}

const std::vector<std::uint32_t>& KeyIndex::order() {
    merge_queued();
    return sorted_;
}

std::size_t KeyIndex::position(std::uint32_t recno) {
    merge_queued();
    auto it = std::lower_bound(sorted_.begin(), sorted_.end(), recno,
                               [this](std::uint32_t a, std::uint32_t b) { return before(a, b); });
    return static_cast<std::size_t>(it - sorted_.begin());
}

int KeyIndex::compare_prefix(std::uint32_t recno, std::string_view s) const {
    std::string_view key = rows_.text(recno - 1, field_);
    const std::size_t m = std::min(s.size(), width_);
    for (std::size_t i = 0; i < m; ++i) {
        unsigned char wk = cp_.weight(padded_at(key, i));
        unsigned char ws = cp_.weight(static_cast<unsigned char>(s[i]));
        if (wk != ws) return wk < ws ? -1 : 1;
    }
    return s.size() > width_ ? -1 : 0;
}

std::size_t KeyIndex::lower_bound_text(std::string_view s) {
    merge_queued();
    auto it = std::partition_point(sorted_.begin(), sorted_.end(), [&](std::uint32_t r) {
        return compare_prefix(r, s) < 0;
    });
    return static_cast<std::size_t>(it - sorted_.begin());
}

std::size_t KeyIndex::lower_bound_date(std::int32_t d) {
    merge_queued();
    auto it = std::partition_point(sorted_.begin(), sorted_.end(),
                                   [&](std::uint32_t r) { return date_key(r) < d; });
    return static_cast<std::size_t>(it - sorted_.begin());
}

std::size_t KeyIndex::lower_bound_number(double n) {
    merge_queued();
    auto it = std::partition_point(sorted_.begin(), sorted_.end(),
                                   [&](std::uint32_t r) { return number_key(r) < n; });
    return static_cast<std::size_t>(it - sorted_.begin());
}

}  // namespace sped::table
