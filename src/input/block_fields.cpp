#include "input/block_fields.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/failure.h"
#include "common/number.h"
#include "common/tables.h"
#include "input/loading.h"

namespace sped::input {

namespace {

// Which export field fills a block table field: "campoNN" takes field NN,
// "data" (block G) the entry date of field 3 once more, "linha" the line
// number (source 0). -1 for a name of no such kind.
int source_of(std::string_view name) {
    if (name == "linha") return 0;
    if (name == "data") return 3;
    if (name.size() == 7 && name.substr(0, 5) == "campo") {
        const char a = name[5], b = name[6];
        if (a >= '0' && a <= '9' && b >= '0' && b <= '9') return (a - '0') * 10 + (b - '0');
    }
    return -1;
}

FieldType type_of(Conversion c) {
    switch (c) {
        case Conversion::Text: return FieldType::Text;
        case Conversion::Date:
        case Conversion::CloseDate: return FieldType::Date;
        case Conversion::EntryNumber:
        case Conversion::Amount:
        case Conversion::LineNumber: return FieldType::Number;
    }
    return FieldType::Text;
}

// A magnitude below which every value fits a number field: with one byte
// kept for a sign, 10^(integer digits - 1) - 1.
double safe_below(int width, int decimals) {
    const int digits = decimals > 0 ? width - decimals - 1 : width;
    return std::pow(10.0, digits - 1) - 1;
}

}  // namespace

std::size_t start_split(std::string_view line, LineFields& fields) {
    fields.fill(std::string_view());
    fields[1] = line.substr(1, 1);
    return line.size() >= 3 ? 3 : line.size();
}

bool next_field(std::string_view line, std::size_t& start, std::string_view& field) {
    // A plain loop over the bytes: fields are short, so it beats a search call.
    for (std::size_t i = start; i < line.size(); ++i) {
        if (line[i] != '|') continue;
        field = line.substr(start, i - start);
        start = i + 1;
        return true;
    }
    return false;
}

namespace {

// Calls bar(at) for every "|" of the line from `from` on, in order, until
// it returns false; the "|" are found sixteen bytes at a time where the
// processor compares so many at once, else eight at a time.
template <class Bar>
void each_bar(std::string_view line, std::size_t from, Bar bar) {
    const char* const p = line.data();
    std::size_t at = from;
#if defined(__SSE2__)
    const __m128i bars16 = _mm_set1_epi8('|');
    for (; at + 16 <= line.size(); at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        // One bit per byte that is a "|".
        auto bars = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, bars16)));
        for (; bars != 0; bars &= bars - 1)
            if (!bar(at + static_cast<std::size_t>(std::countr_zero(bars)))) return;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
        constexpr std::uint64_t kBars = 0x7C7C7C7C7C7C7C7Cull;  // "|" in every byte
        for (; at + 8 <= line.size(); at += 8) {
            std::uint64_t word;
            std::memcpy(&word, p + at, 8);
            const std::uint64_t x = word ^ kBars;  // zero bytes where a "|" stands
            // The top bit of each byte that is zero, and of no other byte.
            std::uint64_t bars = ~(((x & kLow7) + kLow7) | x | kLow7);
            for (; bars != 0; bars &= bars - 1)
                if (!bar(at + static_cast<std::size_t>(std::countr_zero(bars) >> 3))) return;
        }
    }
    for (; at < line.size(); ++at)
        if (p[at] == '|' && !bar(at)) return;
}

}  // namespace

int split_fields(std::string_view line, LineFields& fields) {
    // As start_split and next_field would split it; splitting stops once
    // the rest holds no "|", so the count is one plus the "|" there.
    fields[0] = std::string_view();
    fields[1] = line.substr(1, 1);
    std::size_t start = line.size() >= 3 ? 3 : line.size();
    int count = 1;
    each_bar(line, start, [&](std::size_t at) {
        if (count < kMaxFields) fields[count + 1] = std::string_view(line.data() + start, at - start);
        ++count;
        start = at + 1;
        return true;
    });
    for (int f = std::min(count, kMaxFields) + 1; f <= kMaxFields; ++f) fields[f] = std::string_view();
    return count;
}

std::string_view field_of(std::string_view line, int n) {
    if (n == 1) return line.substr(1, 1);
    std::size_t start = line.size() >= 3 ? 3 : line.size();
    std::string_view field;
    int next = 2;  // the field the next "|" closes
    each_bar(line, start, [&](std::size_t at) {
        if (next == n) {
            field = std::string_view(line.data() + start, at - start);
            return false;
        }
        ++next;
        start = at + 1;
        return true;
    });
    return field;
}

bool Slot::text_fits(double x) const { return num_text(x, width, decimals).front() != '*'; }

std::vector<Slot> block_slots(const table::Table& t, char letter) {
    // The table's own fields, by position: field i is the i-th of its layout.
    std::vector<Slot> slots;
    const std::vector<FieldDef>& fields = t.def().fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& fd = fields[i];
        const int source = source_of(fd.name);
        if (source < 0 || source > kMaxFields)
            throw RuntimeFailure("Block table field without an export field: " + std::string(fd.name));
        const Conversion c = source == 0 ? Conversion::LineNumber
                             : fd.name == "data" ? Conversion::Date
                                                 : conversion(letter, source);
        if (type_of(c) != fd.type)
            throw RuntimeFailure("Block table field of an unexpected type: " + std::string(fd.name));
        slots.push_back({table::Field{static_cast<int>(i)}, source, c, fd.width, fd.decimals,
                         safe_below(fd.width, fd.decimals)});
    }
    return slots;
}

Date FieldDates::operator()(int source) {
    if (source != source_) {
        date_ = TC_D(epoch_, fields_[source]);
        source_ = source;
    }
    return date_;
}

double slot_number(const Slot& s, std::string_view v, long line_number, bool& too_wide) {
    if (s.conversion == Conversion::LineNumber) return static_cast<double>(line_number);
    double x = s.conversion == Conversion::Amount ? TC_V(v) : read_number(v);
    if (!s.fits(x)) {
        too_wide = true;
        x = 0;
    }
    return x;
}

}  // namespace sped::input
