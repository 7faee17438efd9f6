// Any bytes as a recorded trace, read onto run grids of every kind: one- and
// two-column layouts, time scales of either sign, grids from one row to the
// whole table. The reader may refuse the text (an Error), but must not crash,
// hang or read out of bounds, and what it accepts fills every row with a value.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/error.h"
#include "core/sample_set.h"
#include "io/recording.h"

using namespace hhlab;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose the grid.
  const uint8_t mode = data[0], rowsByte = data[1];
  const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
  static constexpr double kScales[] = {0.001, 0.0018, -0.001, 0.0, 1e-9, 1e9, 0.0005, 1.0};
  static constexpr double kSteps[] = {5e-5, 1e-3, 1e-7, -5e-5};
  RecordingGrid g;
  g.IfDataIn1column = mode & 1;
  g.scx_Smpl = kScales[(mode >> 1) % 8];
  g.dt = kSteps[(mode >> 4) % 4];
  g.scy_Smpl = (mode & 0x40) ? -1 : 1;
  g.SmplShift = (mode & 0x80) ? -3.5 : 0;
  g.rows = rowsByte == 255 ? kSampleRows : 1 + rowsByte * 40;
  try {
    const std::vector<double> rows = ReadRecordingText(text, "fuzz.d", g);
    // One value per row of the grid, the grid cut to the sample table.
    if (rows.size() != static_cast<size_t>(std::clamp(g.rows, 1, kSampleRows))) std::abort();
  } catch (const Error&) {
  }
  return 0;
}
