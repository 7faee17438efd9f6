#include "io/value_text.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace hhlab {

namespace {

// from_chars takes no "+" sign; a leading one is allowed and dropped.
std::string_view WithoutPlus(std::string_view text) {
  if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return text;
}

}  // namespace

std::optional<double> ParseDouble(std::string_view text) {
  text = WithoutPlus(text);
  if (text.empty()) return std::nullopt;
  // Only digits, signs, the point and the exponent letter: no "inf", "nan" or hex.
  for (const char c : text) {
    const bool allowed = std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
                         c == 'e' || c == 'E';
    if (!allowed) return std::nullopt;
  }
  double value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int32_t> ParseInt32(std::string_view text) {
  text = WithoutPlus(text);
  if (text.empty()) return std::nullopt;
  int32_t value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace hhlab
