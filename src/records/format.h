#pragma once
// The formatting of record fields: dates, amounts, signs, zero-filled
// texts, referential account codes, account codes under the account mask
// and signatory qualification texts. None of them touches a table.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/date.h"

namespace sped {

// The date as "ddmmyyyy"; the empty date gives the empty text.
std::string FRETDATA(Date d);

// The amount text: the absolute value in whole cents (rounded half away
// from zero) with a decimal comma before the last two digits, at least
// "0,00"; never a sign or a thousands separator.
std::string MASC_VAL(double amount);
// Room for an amount text: that of any amount has at most 21 characters.
struct AmountText {
    char bytes[24];
};
// The amount text, written in `room`; valid while room holds it.
std::string_view masc_val(double amount, AmountText& room);
// The text of the amount of that many cents (amount_of(cents)), from the
// cents' digits where they are the amount's.
std::string_view masc_cents(std::int64_t cents, AmountText& room);

// x rounded to two decimals as round_dec(x, 2) rounds it, without its
// digit-by-digit work for a value that lies close to whole cents (every
// sum of amounts in cents does).
double round_cents(double x);
// True, with the whole cents, when x * 100 lies within a quarter of a
// whole number and |x| is below 10^13: then every rounding to two decimals
// gives that number of cents.
bool near_whole_cents(double x, double& cents);

// "C" for an amount below zero, else "D" (zero gives "D").
std::string_view FTIPOSALDO(double amount);

// The trimmed text filled on the left with "0" to n characters; of a
// longer text its last n characters; the empty text for n <= 0.
std::string ZEROC(std::string_view text, long n);

// The dotted referential account code: a "." before characters 2, 4, 6,
// 8, 10 and 12; everything from the first blank, tab, CR or LF on dropped.
std::string POEPONTOPR(std::string_view code);

// The account code laid into the account mask: each "9" of the mask takes
// the next character of the trimmed code, every other mask character
// gives "."; the walk stops as soon as the code is used up.
std::string JUNTARED(std::string_view mask, std::string_view code);

// The qualification text of a signatory qualification code (the first of
// the 17 listed codes it begins with), or the empty text.
std::string_view FQUATEXTO(std::string_view code);

}  // namespace sped
