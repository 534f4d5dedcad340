#pragma once
// Number rules: number text, number reading, rounding, whole part, division.
#include <string>
#include <string_view>

namespace sped {

// Rounds half away from zero on the decimal value; a value short of a half
// only by the double's representation error counts as that half: the
// decision is taken on the double's 17 significant digits, a 4 in the
// deciding place followed only by 9s up to the 16th significant digit and a
// 17th digit of 2 or more counting as 5 (1.005 -> 1.01, 8.995 -> 9.00).
// Negative decimals round to tens, hundreds ... A value whose 17 significant
// digits all lie before the rounding place is returned unchanged.
double round_dec(double x, int decimals);

// Integer part toward zero; a value short of the next whole number only by
// its last bit counts as that whole number.
double whole_part(double x);

// The number right-aligned in width bytes with the given decimals, rounded
// half away from zero, asterisks when it does not fit, significant digits
// beyond the 16th written as 0 (the 16th being rounded by the same rule).
// Decimals count only when width > 1 and decimals >= 1. Infinities and NaN
// give asterisks. Agrees digit for digit with round_dec.
std::string num_text(double x, int width, int decimals);
// Without a width: width 10, no decimals.
std::string num_text(double x);
// Appends the number text to out without a temporary string.
void append_num_text(std::string& out, double x, int width, int decimals);
// Appends num_text(x, width, 0) without its leading blanks: for a whole
// number that fits, its digits at once.
void append_trimmed_num_text(std::string& out, double x, int width);

// Reads an optional sign, digits and at most one point; 0 when the text
// does not begin with a number. The result is the double nearest to the
// decimal value read.
double read_number(std::string_view s);

// read_number of the text with every "," read as "." (so a second comma or
// point ends the number, as a second point does).
double read_comma_number(std::string_view s);

// A text that is nothing but a number of the plain kind, an optional "-",
// digits, and at most one point ("," too with comma_point) followed by
// digits, of at most 15 digits in all: true, with the value read_number
// (or read_comma_number) gives and the count of digits after the point.
// False for any other text, which the caller reads in full.
bool read_plain_number(std::string_view s, bool comma_point, double& value, int& decimals);

// a / b, and 0 when b is 0.
double safe_div(double a, double b);

}  // namespace sped
