/*
 * Formats and parses numbers with std::to_chars and std::from_chars, which do not consult the
 * locale. Every formatter right-aligns its text through RightAligned and writes NaN and infinities
 * as words. FormatExp rebuilds the scientific text of to_chars into the layout of a sign position,
 * a mantissa, "E", an exponent sign and four exponent digits. The parsers accept the whole string
 * or nothing: any leftover character or range error gives an empty optional, and so does a
 * non-finite result when parsing a double.
 */
#include "core/number_text.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace hhlab {

namespace {

std::string RightAligned(std::string_view text, int width) {
  std::string out;
  // Text longer than width is returned whole, never cut.
  if (width > static_cast<int>(text.size())) out.assign(static_cast<size_t>(width) - text.size(), ' ');
  out.append(text);
  return out;
}

// Infinity and NaN have no digits to place; they are written as words.
std::string NonFinite(double value, int width) {
  if (std::isnan(value)) return RightAligned("NaN", width);
  return RightAligned(value < 0 ? "-Inf" : "Inf", width);
}

}  // namespace

// Width 11 gives 2 digits after the point, as in " 1.23E+0002"; any width up to 10 gives 1.
int ExpMantissaDigits(int width) { return width - 9 > 1 ? width - 9 : 1; }

std::string FormatFixed(double value, int width, int decimals) {
  if (!std::isfinite(value)) return NonFinite(value, width);
  if (decimals < 0) decimals = 0;
  char buffer[400];  // the largest double has 309 integer digits
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // Reached only if the 400-character buffer is too small for the text.
  if (r.ec != std::errc()) return NonFinite(value, width);
  return RightAligned(std::string_view(buffer, static_cast<size_t>(r.ptr - buffer)), width);
}

std::string FormatExp(double value, int width) {
  if (!std::isfinite(value)) return NonFinite(value, width);
  const int digits = ExpMantissaDigits(width);
  char buffer[64];
  // to_chars gives "-d.ddde+xx" with at least two exponent digits.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                               std::chars_format::scientific, digits);
  if (r.ec != std::errc()) return NonFinite(value, width);
  const std::string_view text(buffer, static_cast<size_t>(r.ptr - buffer));
  const size_t e = text.find('e');
  const std::string_view mantissa = text.substr(0, e);
  const char expSign = text[e + 1];
  const std::string_view expDigits = text.substr(e + 2);

  std::string out;
  out.push_back(std::signbit(value) ? '-' : ' ');
  out.append(mantissa);
  out.push_back('E');
  out.push_back(expSign);
  // Pads the exponent to four digits: "e+05" becomes "E+0005".
  for (size_t n = expDigits.size(); n < 4; ++n) out.push_back('0');
  out.append(expDigits);
  return RightAligned(out, width);
}

std::string FormatInt(long long value, int width) { return RightAligned(std::to_string(value), width); }

std::string FormatRoundTrip(double value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

namespace {

// from_chars takes no "+" sign; a leading one is allowed and dropped.
std::string_view WithoutPlus(std::string_view text) {
  // The "+" is dropped only when a non-sign follows it, so "++1" and "+-1" keep it and fail to
  // parse, and so does a lone "+".
  if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return text;
}

}  // namespace

std::optional<double> ParseDouble(std::string_view text) {
  text = WithoutPlus(text);
  if (text.empty()) return std::nullopt;
  // Only digits, signs, the point and the exponent letter: no "inf", "nan" or hex.
  for (const char c : text) {
    const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    if (!allowed) return std::nullopt;
  }
  double value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // The end-pointer test refuses text such as "1.2.3", where from_chars stops after "1.2"; "1e400"
  // fails with result_out_of_range.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int32_t> ParseInt32(std::string_view text) {
  text = WithoutPlus(text);
  if (text.empty()) return std::nullopt;
  int32_t value = 0;
  // Values outside int32 fail with result_out_of_range, and a point stops the parse short of the
  // end, so "2147483648" and "1.0" are both refused.
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace hhlab
