#include "common/number.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace sped {

namespace {

// Only the first 16 significant digits of a double are written; the 17th
// serves as the witness of the representation error.
constexpr int kShownDigits = 16;
constexpr int kSeenDigits = 17;

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPow = 22;
constexpr std::uint64_t kMaxExactInt = std::uint64_t{1} << 53;

// A finite non-zero magnitude as decimal digits: digit[0] stands at the
// power exp10 of ten, digit[i] at exp10 - i.
struct Digits {
    char digit[kSeenDigits + 1];  // one spare place for a carry
    int count = 0;
    int exp10 = 0;
};

// The 17 significant digits of |x| (x finite, not zero), correctly rounded.
Digits decompose(double x) {
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific,
                             kSeenDigits - 1);
    Digits d;
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digit[d.count++] = static_cast<char>(*p - '0');
    int e = 0;
    std::from_chars(p + 1 + (p[1] == '+'), res.ptr, e);
    d.exp10 = e;
    return d;
}

// The digits of a whole magnitude below 10^16, exactly (no rounding needed).
bool decompose_whole(double x, Digits& d) {
    const double a = std::fabs(x);
    if (a >= 1e16 || a != std::trunc(a)) return false;
    std::uint64_t n = static_cast<std::uint64_t>(a);
    char rev[kSeenDigits];
    int k = 0;
    do {
        rev[k++] = static_cast<char>(n % 10);
        n /= 10;
    } while (n > 0);
    d.count = k;
    d.exp10 = k - 1;
    for (int i = 0; i < k; ++i) d.digit[i] = rev[k - 1 - i];
    return true;
}

// Decides whether the digits kept before place `keep` (0-based index of the
// deciding digit) round up: half away from zero on the decimal value, and a
// 4 followed only by 9s up to the 16th significant digit, with a 17th digit
// of 2 or more, counts as a half lost to the double's representation.
bool rounds_up(const Digits& d, int keep) {
    if (keep >= d.count) return false;
    const int decide = d.digit[keep];
    if (decide >= 5) return true;
    if (decide != 4 || keep >= kShownDigits) return false;
    for (int i = keep + 1; i < kShownDigits; ++i)
        if (d.digit[i] != 9) return false;
    return d.digit[kShownDigits] >= 2;
}

// Rounds the digits of a magnitude to `decimals` places (and never to more
// than 16 significant digits). Leaves count = 0 when the result is zero.
void round_digits(Digits& d, int decimals) {
    const long keep_long = static_cast<long>(d.exp10) + decimals + 1;
    if (keep_long < 0) {  // the value lies below a tenth of the last place
        d.count = 0;
        return;
    }
    const int keep = keep_long > kShownDigits ? kShownDigits : static_cast<int>(keep_long);
    const bool up = rounds_up(d, keep);
    d.count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digit[i] == 9) d.digit[i--] = 0;
        if (i >= 0) {
            ++d.digit[i];
        } else {  // carried past the first digit: 999.5 -> 1000
            std::memmove(d.digit + 1, d.digit, static_cast<std::size_t>(keep));
            d.digit[0] = 1;
            ++d.exp10;
            ++d.count;
        }
    }
    while (d.count > 0 && d.digit[d.count - 1] == 0) --d.count;
}

// The double nearest to the (already rounded) digits.
double digits_value(const Digits& d) {
    if (d.count == 0) return 0.0;
    std::uint64_t n = 0;
    for (int i = 0; i < d.count; ++i) n = n * 10 + static_cast<std::uint64_t>(d.digit[i]);
    const int scale = d.exp10 - (d.count - 1);  // power of ten of the last digit
    if (n <= kMaxExactInt && scale >= -kMaxExactPow && scale <= kMaxExactPow) {
        const double v = static_cast<double>(n);
        return scale >= 0 ? v * kPow10[scale] : v / kPow10[-scale];
    }
    char buf[48];
    char* p = buf;
    for (int i = 0; i < d.count; ++i) *p++ = static_cast<char>('0' + d.digit[i]);
    *p++ = 'e';
    p = std::to_chars(p, buf + sizeof buf, scale).ptr;
    double v = 0.0;
    std::from_chars(buf, p, v);
    return v;
}

void append_asterisks(std::string& out, int width) {
    out.append(static_cast<std::size_t>(width > 0 ? width : 0), '*');
}

}  // namespace

double round_dec(double x, int decimals) {
    if (!std::isfinite(x) || x == 0.0) return x == 0.0 ? 0.0 : x;
    if (decimals >= 0 && x == std::trunc(x)) return x;  // whole numbers are already rounded
    Digits d = decompose(x);
    if (static_cast<long>(d.exp10) + decimals + 1 > kShownDigits) return x;  // nothing to round away
    round_digits(d, decimals);
    const double v = digits_value(d);
    return v == 0.0 ? 0.0 : (x < 0 ? -v : v);
}

double whole_part(double x) {
    if (!std::isfinite(x)) return x;
    const double t = std::trunc(x);
    if (t == x) return t;
    const double next = std::nextafter(x, x < 0 ? -std::numeric_limits<double>::infinity()
                                                 : std::numeric_limits<double>::infinity());
    if (std::trunc(next) == next && next != t) return next;
    return t == 0.0 ? 0.0 : t;
}

void append_num_text(std::string& out, double x, int width, int decimals) {
    if (width <= 1 || decimals < 1) decimals = 0;
    const int int_width = decimals > 0 ? width - decimals - 1 : width;
    if (int_width < 1 || !std::isfinite(x)) {
        append_asterisks(out, width);
        return;
    }

    Digits d;
    if (x != 0.0 && !decompose_whole(x, d)) {
        d = decompose(x);
        round_digits(d, decimals);
    }
    const bool negative = x < 0 && d.count > 0;

    // Integer digits: powers exp10 down to 0; "0" when the value is below 1.
    const int int_digits = (d.count > 0 && d.exp10 >= 0) ? d.exp10 + 1 : 1;
    const int used = int_digits + (negative ? 1 : 0);
    if (used > int_width) {
        append_asterisks(out, width);
        return;
    }

    // Digit at power p of ten, 0 outside the kept digits.
    auto digit_at = [&d](int p) -> char {
        const int i = d.exp10 - p;
        return static_cast<char>('0' + ((d.count > 0 && i >= 0 && i < d.count) ? d.digit[i] : 0));
    };

    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(width));
    char* o = out.data() + start;
    for (int i = 0; i < int_width - used; ++i) *o++ = ' ';
    if (negative) *o++ = '-';
    for (int p = int_digits - 1; p >= 0; --p) *o++ = digit_at(p);
    if (decimals > 0) {
        *o++ = '.';
        for (int p = -1; p >= -decimals; --p) *o++ = digit_at(p);
    }
}

void append_trimmed_num_text(std::string& out, double x, int width) {
    const double a = std::fabs(x);
    if (width >= 1 && a < 1e16 && a == std::trunc(a)) {
        // A whole number below 10^16 is written exactly, without rounding.
        char text[24];
        char* const end = text + sizeof text;
        char* p = end;
        auto n = static_cast<std::uint64_t>(a);
        do {
            *--p = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n != 0);
        if (x < 0) *--p = '-';  // not for -0, which is no less than 0
        if (end - p <= width) {
            out.append(p, static_cast<std::size_t>(end - p));
            return;
        }
    }
    std::string text;
    append_num_text(text, x, width, 0);
    out.append(text, std::min(text.find_first_not_of(' '), text.size()));
}

std::string num_text(double x, int width, int decimals) {
    std::string s;
    append_num_text(s, x, width, decimals);
    return s;
}

std::string num_text(double x) { return num_text(x, 10, 0); }

namespace {

// Reads the run of digits from p on into value (value * 10 + digit each),
// at most `most` of them; p ends after what it read. Returns the digits read.
std::ptrdiff_t digit_run(const char*& p, const char* end, std::uint64_t& value,
                         std::ptrdiff_t most = std::numeric_limits<std::ptrdiff_t>::max()) {
    const char* const from = p;
    // The bound on the count folded into the end, so each digit costs one test of place.
    const char* const stop = end - p > most ? p + most : end;
    for (; p < stop; ++p) {
        const auto digit = static_cast<unsigned char>(*p - '0');
        if (digit > 9) break;
        value = value * 10 + digit;
    }
    return p - from;
}

// read_number, with a comma read as a point when comma_point is set.
template <bool comma_point>
double read_decimal(std::string_view s) {
    const char* p = s.data();
    const char* const end = p + s.size();
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';

    // Digits with at most one point; the common case accumulates exactly.
    // A value of more than 19 digits may wrap: it is read from its text.
    const char* const begin = p;
    std::uint64_t value = 0;
    // The counts, held below a billion, only choose the way of reading.
    auto count = [](std::ptrdiff_t n) { return static_cast<int>(std::min<std::ptrdiff_t>(n, 1 << 30)); };
    const int int_digits = count(digit_run(p, end, value));
    int frac_digits = 0;
    if (p < end && (*p == '.' || (comma_point && *p == ','))) {
        ++p;
        frac_digits = count(digit_run(p, end, value));
    }
    const long long digits = static_cast<long long>(int_digits) + frac_digits;
    if (digits == 0) return 0.0;

    double v;
    if (digits <= 19 && value <= kMaxExactInt && frac_digits <= kMaxExactPow) {
        v = static_cast<double>(value) / kPow10[frac_digits];
    } else {
        std::string_view run(begin, static_cast<std::size_t>(p - begin));
        std::string copy;
        if (comma_point) {
            copy.assign(run);
            for (char& c : copy)
                if (c == ',') c = '.';
            run = copy;
        }
        const auto res = std::from_chars(run.data(), run.data() + run.size(), v, std::chars_format::fixed);
        if (res.ec == std::errc::result_out_of_range)
            v = int_digits > 300 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    if (v == 0.0) return 0.0;
    return negative ? -v : v;
}

}  // namespace

double read_number(std::string_view s) { return read_decimal<false>(s); }

bool read_plain_number(std::string_view s, bool comma_point, double& value, int& decimals) {
    const char* p = s.data();
    const char* const end = p + s.size();
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    // Sixteen digits of a run are enough to tell it is too long.
    std::uint64_t digits_value = 0;
    const auto int_digits = static_cast<int>(digit_run(p, end, digits_value, 16));
    if (int_digits == 0) return false;
    int frac_digits = 0;
    if (p < end && (*p == '.' || (comma_point && *p == ','))) {
        ++p;
        frac_digits = static_cast<int>(digit_run(p, end, digits_value, 16));
    }
    if (p != end || int_digits + frac_digits > 15) return false;
    // As read_decimal reads it: both operands exact, one rounding; a whole
    // number is its digits, exactly, without the division by one.
    const double v = frac_digits == 0 ? static_cast<double>(digits_value)
                                      : static_cast<double>(digits_value) / kPow10[frac_digits];
    value = v == 0.0 ? 0.0 : negative ? -v : v;
    decimals = frac_digits;
    return true;
}

double read_comma_number(std::string_view s) { return read_decimal<true>(s); }

double safe_div(double a, double b) { return b == 0.0 ? 0.0 : a / b; }

}  // namespace sped
