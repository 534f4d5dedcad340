#pragma once
// Dates: a day count with an empty value that is earlier than every day.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace sped {

class Date {
public:
    Date() = default;  // the empty date
    static Date from_ymd(int year, int month, int day);  // the empty date unless valid_ymd
    static bool valid_ymd(int year, int month, int day);

    bool empty() const { return days_ == kEmpty; }
    int year() const;   // 0 for the empty date
    int month() const;  // 0 for the empty date
    int day() const;    // 0 for the empty date
    std::int32_t serial() const { return days_; }  // for storage and keys
    static Date from_serial(std::int32_t s) { Date d; d.days_ = s; return d; }

    Date operator+(long n) const;  // the empty date stays empty
    Date operator-(long n) const;
    friend bool operator==(Date a, Date b) { return a.days_ == b.days_; }
    friend auto operator<=>(Date a, Date b) { return a.days_ <=> b.days_; }

private:
    static constexpr std::int32_t kEmpty = INT32_MIN;
    std::int32_t days_ = kEmpty;  // days since 0001-01-01 otherwise
};

// "dd/mm/yyyy"; the empty date gives "  /  /    ".
std::string date_text(Date d);
void append_date_text(std::string& out, Date d);

// Reads day, month and year groups; two-digit years by the epoch rule with
// the given epoch (the current year at start minus 50). Impossible dates
// give the empty date.
Date read_date(std::string_view s, int epoch);
// The date of groups read_date has read (each at most 1000000).
Date date_of_groups(long day, long month, long year, int epoch);

// yyyymmdd (blanks for the empty date), the stored form of a date field.
std::string date_storage(Date d);
Date date_from_storage(std::string_view s);

// The machine's local date.
Date today();

}  // namespace sped
