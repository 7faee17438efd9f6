// Text of the core (chart, series and window names, messages: UTF-8) as Qt text.
#pragma once

#include <QString>
#include <string_view>

namespace hhlab::ui {

inline QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace hhlab::ui
