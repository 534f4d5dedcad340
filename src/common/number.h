#pragma once
// Number rules: number text, number reading, rounding, whole part, division.
#include <string>
#include <string_view>

namespace sped {

// Rounds half away from zero on the decimal value; a value short of a half
// only by the double's representation error counts as that half.
double round_dec(double x, int decimals);

// Integer part toward zero; a value short of the next whole number only by
// its last bit counts as that whole number.
double whole_part(double x);

// The number right-aligned in width bytes with the given decimals, rounded
// half away from zero, asterisks when it does not fit, significant digits
// beyond the 16th written as 0.
std::string num_text(double x, int width, int decimals);
// Without a width: width 10, no decimals.
std::string num_text(double x);
// Appends the number text to out without a temporary string.
void append_num_text(std::string& out, double x, int width, int decimals);

// Reads an optional sign, digits and at most one point; 0 when the text
// does not begin with a number.
double read_number(std::string_view s);

// a / b, and 0 when b is 0.
double safe_div(double a, double b);

}  // namespace sped
