#include "core/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace hhlab {

namespace {

std::string PadLeft(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

}  // namespace

std::string FormatFixed(double value, int width, int decimals) {
  if (!std::isfinite(value)) return PadLeft(NonFinite(value), width);
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  std::string text(buf, r.ptr);
  if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
    text.erase(0, 1);  // "-0.000" reads as zero
  return PadLeft(std::move(text), width);
}

std::string FormatExp(double value, int width) {
  if (!std::isfinite(value)) return PadLeft(NonFinite(value), width);
  const int digits = width - 9 > 1 ? width - 9 : 1;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::abs(value), std::chars_format::scientific, digits);
  const std::string text(buf, r.ptr);  // d.dddde+XX
  const size_t e = text.find('e');
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string out(1, value < 0 ? '-' : ' ');
  out.append(text, 0, e).append(1, 'E').append(1, exponent < 0 ? '-' : '+');
  const std::string mag = std::to_string(std::abs(exponent));
  out.append(mag.size() < 4 ? 4 - mag.size() : 0, '0').append(mag);
  return PadLeft(std::move(out), width);
}

std::string FormatInt(long long value, int width) { return PadLeft(std::to_string(value), width); }

std::string FormatRoundTrip(double value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

}  // namespace hhlab
