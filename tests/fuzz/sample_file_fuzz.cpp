// Any bytes as a sample file, read as one- and two-column data onto a full
// table of 10000 rows. The reader may refuse the text (an Error), but must not
// crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/error.h"
#include "core/session.h"
#include "io/defaults.h"
#include "io/samples.h"

using namespace hhlab;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the layout and the time scale.
  const uint8_t mode = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  Session s;
  SetDefaultParameters(s);
  s.inputs().samples.Smpl = 1 + mode % 20;
  s.inputs().samples.IfDataIn1column = mode & 1;
  static constexpr double kScales[] = {0.001, 0.0018, 0.0005, -0.001, 1e-9, 1e9};
  s.inputs().samples.scx_Smpl = kScales[(mode >> 1) % 6];
  s.inputs().samples.SmplShift = (mode & 0x80) ? -3.5 : 0;
  s.SetTEnd(0.5);  // 10000 steps: every row of the table
  try {
    ReadSampleText(s, text, "fuzz.d");
  } catch (const Error&) {
  }
  return 0;
}
