// Any bytes as a threshold table and as a column file: the rows of the table
// (then both engines' tables built from them) and one column of the file. The
// column reader may refuse the text (an Error); neither may crash, hang or
// read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/error.h"
#include "io/signal_column.h"
#include "io/threshold_file.h"

using namespace hhlab;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int column = 1 + data[0] % 8;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const ThresholdRows rows = ParseThresholdRows(text);
  if (rows.size() > kThresholdFileMaxRows || (rows.size() > 0 && rows.last >= rows.size()) ||
      rows.threshold.size() != rows.dVdt.size())
    __builtin_trap();
  try {
    ParseSignalColumn(text, column, "fuzz.dat");
  } catch (const Error&) {
  }
  return 0;
}
