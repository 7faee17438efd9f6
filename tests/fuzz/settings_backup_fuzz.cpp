// Any bytes as a settings backup: the text file "settings.bak" and the block
// file "safeArrs.bak", given as one input split at the first "@@safeArrs@@".
// The restore may refuse them (an Error, the session unchanged), but must not
// crash, hang, read out of bounds or take memory without bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/session.h"
#include "io/defaults.h"
#include "io/settings_backup.h"

using namespace hhlab;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kSeparator = "@@safeArrs@@";
  const size_t cut = input.find(kSeparator);
  const std::string_view text = input.substr(0, cut);
  const std::string bin(cut == std::string_view::npos ? std::string_view() : input.substr(cut + kSeparator.size()));
  Session s;
  SetDefaultParameters(s);
  try {
    RestoreSettingsFrom(s, text, bin, "settings.bak", "safeArrs.bak");
  } catch (const Error&) {
  }
  return 0;
}
