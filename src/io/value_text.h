// Numbers from text with "." as decimal point, independent of the locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace hhlab {

// The whole text as a double: an optional sign ("+" too), digits with an
// optional ".", an optional exponent ("e" or "E"). Nothing else is allowed,
// and a result that overflows is refused.
std::optional<double> ParseDouble(std::string_view text);

// The whole text as a 32-bit integer, optional sign; refused when out of range.
std::optional<int32_t> ParseInt32(std::string_view text);

}  // namespace hhlab
