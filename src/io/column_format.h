// Number fields of the column files: right-aligned, "." as decimal point
// whatever the locale (the conversions never consult it).
#pragma once

#include <string>

namespace hhlab {

// Fixed notation with `decimals` digits after the point, right-aligned in
// `width` characters; a wider number is written in full.
std::string FormatFixed(double value, int width, int decimals);

// Exponent notation of `width` characters: a sign or blank, one digit, a
// point, width - 9 mantissa digits (at least one), "E", the exponent sign and
// four exponent digits, e.g. " 1.50E-0003" for width 11.
std::string FormatExp(double value, int width);

// Digits after the point that FormatExp gives at this width.
int ExpMantissaDigits(int width);

}  // namespace hhlab
