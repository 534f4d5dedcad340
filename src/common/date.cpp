/*
 * Converts dates between year-month-day, a day serial counted from 0001-01-01, the shown text
 * "dd/mm/yyyy" and the stored text "yyyymmdd". A Date holds only the serial, so year(), month()
 * and day() each run civil_from_days again. read_date cuts typed text into three digit groups, and
 * date_of_groups widens two-digit years and checks the result through from_ymd.
 */
#include "common/date.h"

#include <ctime>

namespace sped {

namespace {

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int month_length(int y, int m) {
    static constexpr int kLength[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : kLength[m - 1];
}

// Days from 0001-01-01 of the proleptic Gregorian calendar (civil-date
// arithmetic on a calendar whose years begin on 1 March).
std::int32_t days_from_civil(int y, int m, int d) {
    // January and February count as months of the year before, so the leap day is the last day of
    // a March-based year.
    y -= m <= 2;
    // An era is 400 years, or 146097 days; subtracting 399 makes the division floor for negative
    // years.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Day of the March-based year: March gives (0 + 2) / 5 = 0, and January gives (153 * 10 + 2) /
    // 5 = 306.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    constexpr std::int32_t kDaysTo0001 = 306;  // 0000-03-01 .. 0001-01-01
    // Trace for 0001-01-01: y becomes 0, doy = 306, doe = 306, so the serial is 306 - 306 = 0.
    return era * 146097 + doe - kDaysTo0001;
}

struct Ymd {
    int y, m, d;
};

Ymd civil_from_days(std::int32_t serial) {
    // Shifts the serial so that 0 is 0000-03-01, the start of the March-based era.
    const std::int32_t z = serial + 306;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    // Year within the era: the three quotients take out the leap days of every 4, 100 and 400
    // years before the division by 365.
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp < 10 ? mp + 3 : mp - 9;
    const int y = yoe + era * 400 + (m <= 2);
    return {y, m, d};
}

// Writes exactly `width` digits, at most 8, with leading zeros; higher digits of value are
// dropped.
void append_digits(std::string& out, int value, int width) {
    char buf[8];
    for (int i = width - 1; i >= 0; --i) {
        buf[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(buf, static_cast<std::size_t>(width));
}

}  // namespace

bool Date::valid_ymd(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= month_length(year, month);
}

Date Date::from_ymd(int year, int month, int day) {
    if (!valid_ymd(year, month, day)) return Date();
    return from_serial(days_from_civil(year, month, day));
}

int Date::year() const { return empty() ? 0 : civil_from_days(days_).y; }
int Date::month() const { return empty() ? 0 : civil_from_days(days_).m; }
int Date::day() const { return empty() ? 0 : civil_from_days(days_).d; }

Date Date::operator+(long n) const {
    if (empty()) return *this;
    return from_serial(static_cast<std::int32_t>(days_ + n));
}

Date Date::operator-(long n) const { return *this + (-n); }

void append_date_text(std::string& out, Date d) {
    if (d.empty()) {
        out.append("  /  /    ");
        return;
    }
    const Ymd c = civil_from_days(d.serial());
    append_digits(out, c.d, 2);
    out.push_back('/');
    append_digits(out, c.m, 2);
    out.push_back('/');
    append_digits(out, c.y, 4);
}

std::string date_text(Date d) {
    std::string s;
    s.reserve(10);
    append_date_text(s, d);
    return s;
}

// Any non-digit closes a group, and leading non-digits are skipped. A group never read stays 0, so
// "12/05" keeps year 0 and becomes a two-digit year.
Date read_date(std::string_view s, int epoch) {
    // Groups day, month, year; each holds its digits (saturated well above
    // any valid value, so a long run of digits still reads as impossible).
    constexpr long kSaturate = 1000000;
    long group[3] = {0, 0, 0};
    int g = 0;
    bool in_digits = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            in_digits = true;
            group[g] = group[g] * 10 + (c - '0');
            if (group[g] > kSaturate) group[g] = kSaturate;
        } else if (in_digits) {
            in_digits = false;
            // Text after the third group is ignored.
            if (++g == 3) break;
        }
    }
    return date_of_groups(group[0], group[1], group[2], epoch);
}

Date date_of_groups(long day, long month, long year, int epoch) {
    // Trace with epoch 1975: century 19 and in_century 75, so year 30 gives 2030 and year 80 gives
    // 1980.
    if (year < 100) {
        const long century = epoch / 100, in_century = epoch % 100;
        year += 100 * century + (year < in_century ? 100 : 0);
    }
    // Checked in long before the narrowing casts; from_ymd rejects year 0, too-long months and day
    // overflow.
    if (year > 9999 || month < 1 || month > 12 || day < 1) return Date();
    return Date::from_ymd(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
}

std::string date_storage(Date d) {
    if (d.empty()) return std::string(8, ' ');
    const Ymd c = civil_from_days(d.serial());
    std::string s;
    s.reserve(8);
    append_digits(s, c.y, 4);
    append_digits(s, c.m, 2);
    append_digits(s, c.d, 2);
    return s;
}

Date date_from_storage(std::string_view s) {
    // Only the first eight characters are read, and a blank stored field fails the digit test and
    // gives the empty date.
    if (s.size() < 8) return Date();
    int v[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    std::size_t pos = 0;
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < widths[k]; ++i, ++pos) {
            const char c = s[pos];
            if (c < '0' || c > '9') return Date();
            v[k] = v[k] * 10 + (c - '0');
        }
    }
    return Date::from_ymd(v[0], v[1], v[2]);
}

Date today() {
    const std::time_t now = std::time(nullptr);
    // The reentrant conversions fill this local tm instead of a shared static one.
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return Date::from_ymd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace sped
