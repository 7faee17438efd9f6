// Numbers as text in the system's conventions, independent of the locale:
// "." as decimal point, right-aligned fields, and the exponent form with a
// sign position, one digit, a point, the mantissa digits, "E", the exponent's
// sign and four exponent digits (" 1.23E+0002" at width 11).
#pragma once

#include <string>

namespace hhlab {

// Fixed notation with `decimals` decimals, right-aligned in `width` characters
// (a longer number takes the room it needs).
std::string FormatFixed(double value, int width, int decimals);
// Exponent notation filling `width` characters: width - 9 mantissa digits
// (at least one).
std::string FormatExp(double value, int width);
// Digits after the point that FormatExp gives at this width.
int ExpMantissaDigits(int width);
// An integer right-aligned in `width` characters.
std::string FormatInt(long long value, int width);
// Shortest text that reads back to the same double ("0.1", "-6.5e-05").
std::string FormatRoundTrip(double value);

}  // namespace hhlab
