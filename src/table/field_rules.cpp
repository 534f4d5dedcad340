#include "table/field_rules.h"

#include <charconv>
#include <cmath>

#include "common/failure.h"
#include "common/number.h"
#include "common/text.h"

namespace sped::table {

namespace {

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                             1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};

[[noreturn]] void too_wide(double v, const FieldDef& field) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    throw RuntimeFailure("Number too wide for field " + std::string(field.name) + " (N " +
                         std::to_string(field.width) + "," + std::to_string(field.decimals) +
                         "): " + std::string(buf, res.ptr));
}

// The decimals a number field keeps and its bytes before the point.
struct NumberBytes {
    int decimals;
    int integer;
};
NumberBytes number_bytes(const FieldDef& field) {
    const int w = field.width;
    const int d = (w > 1 && field.decimals > 0) ? field.decimals : 0;
    return {d, d > 0 ? w - d - 1 : w};
}

// Whether r surely fits: below 0.9 x 10^(integer bytes, less one for a sign).
bool fits_with_room(double r, int int_bytes) {
    const int room = r < 0 ? int_bytes - 1 : int_bytes;
    return room >= 1 && std::fabs(r) < 0.9 * kPow10[room];
}

}  // namespace

double stored_number(double v, const FieldDef& field, std::string& scratch) {
    const int w = field.width;
    const auto [d, int_bytes] = number_bytes(field);
    // A whole number below 10^15 is written digit for digit and reads back
    // unchanged; it fits when its digits (and sign) fit the integer bytes.
    if (int_bytes >= 1 && int_bytes <= 16 && std::fabs(v) < 1e15 && v == std::trunc(v)) {
        const bool fits = v >= 0 ? v < kPow10[int_bytes] : -v < kPow10[int_bytes - 1];
        if (!fits) too_wide(v, field);
        return v + 0.0;  // no negative zero
    }
    // Below 10^(15 - d) the number text holds every digit that rounding to d
    // decimals keeps, so the value read back is round_dec's: the double
    // nearest to the rounded decimal. A value that already is the nearest
    // double of a decimal of d places (an amount read from text) is its own
    // rounding. So is one within a hundredth of its last place of such a
    // decimal (a sum of amounts): v x 10^d, below 10^15, is off by at most
    // 1/16, and its 17 significant digits by less than 1/100 of that place,
    // so the rounding cannot tip to another decimal, and the quotient of two
    // exact doubles is the nearest double to it. The value surely fits when
    // its rounding stays below 0.9 x 10^(integer bytes, less one for a
    // sign); the rest is decided by the number text itself.
    if (int_bytes >= 1 && int_bytes <= 16 && d <= 15 && std::fabs(v) < kPow10[15 - d]) {
        double r = v;
        const double shifted = v * kPow10[d];
        const double scaled = std::nearbyint(shifted);
        if (scaled / kPow10[d] != v)
            r = std::fabs(shifted - scaled) < 0.01 ? scaled / kPow10[d] : round_dec(v, d);
        if (r == 0) return 0.0;
        if (fits_with_room(r, int_bytes)) return r;
    }
    scratch.clear();
    append_num_text(scratch, v, w, field.decimals);
    if (scratch.find('*') != std::string::npos) too_wide(v, field);
    return read_number(scratch);
}

bool stored_as_read(double v, int decimals, const FieldDef& field, double& stored) {
    const auto [d, int_bytes] = number_bytes(field);
    // A decimal of at most d places below 10^(15 - d), read as its nearest
    // double, is its own rounding to d places (see stored_number); it
    // stays when it fits with room to spare.
    if (int_bytes < 1 || int_bytes > 16 || d > 15 || decimals < 0 || decimals > d) return false;
    if (!(std::fabs(v) < kPow10[15 - d]) || !fits_with_room(v, int_bytes)) return false;
    stored = v + 0.0;  // no negative zero
    return true;
}

std::string_view stored_text(std::string_view v, const FieldDef& field) {
    if (v.size() > static_cast<std::size_t>(field.width)) v = v.substr(0, field.width);
    return trim_right(v);
}

void wrong_kind(const FieldDef& field, const char* kind) {
    throw RuntimeFailure("Data type error: " + std::string(kind) + " written to field " +
                         std::string(field.name) + " of type " +
                         std::string(1, static_cast<char>(field.type)));
}

}  // namespace sped::table
