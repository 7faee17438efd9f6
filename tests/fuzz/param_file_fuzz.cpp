// Any bytes as a parameter file, read section by section as a load and the
// per-sample passes read it. The reader may refuse the text (an Error), but
// must not crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/error.h"
#include "core/session.h"
#include "io/defaults.h"
#include "workbench/form_view.h"
#include "io/load_sequence.h"
#include "io/param_file.h"

using namespace hhlab;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Session s;
  SetDefaultParameters(s);
  // The passes of a load, then the first sample sections, each from the start.
  const std::pair<std::string, std::string> passes[] = {
      {std::string(kAnyMarker), std::string(kAnyMarker)},
      {std::string(kCommonSection), std::string(kPhysSection)},
      {std::string(kPhysSection), std::string(kAfterPhysSection)},
      {std::string(kAfterPhysSection), std::string(kFirstSampleSection)},
      SampleSectionMarkers(1),
      SampleSectionMarkers(2),
      SampleSectionMarkers(19),
  };
  for (const auto& [start, end] : passes) {
    try {
      ReadSectionText(s, text, "fuzz.id", start, end);
    } catch (const Error&) {
    }
  }
  // Whatever the file set, the refresh of the windows reads it safely.
  (void)CorrespondParametersToTheForm(s);
  return 0;
}
