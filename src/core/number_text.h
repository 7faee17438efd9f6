// Numbers as text in the system's conventions, independent of the locale:
// "." as decimal point, right-aligned fields, and the exponent form with a
// sign position, one digit, a point, the mantissa digits, "E", the exponent's
// sign and four exponent digits (" 1.23E+0002" at width 11). Every number the
// program reads or writes as text goes through here, so that a user's locale
// with a decimal comma changes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// The whole text as a double: an optional sign ("+" too), digits with an
// optional ".", an optional exponent ("e" or "E"). Nothing else is allowed
// (no blanks, no "inf", "nan" or hex), and a result that overflows is refused.
std::optional<double> ParseDouble(std::string_view text);

// The whole text as a 32-bit integer, optional sign; refused when out of range.
std::optional<int32_t> ParseInt32(std::string_view text);

}  // namespace hhlab
