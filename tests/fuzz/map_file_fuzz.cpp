// Any bytes as a (u, s) map file read back for drawing: the reader may refuse
// the text (an Error) but must not crash, hang or read out of bounds, and
// what it accepts is a grid of 2..201 points per axis with every array of
// the grid's size and finite bubbles.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analyses/loaded_map.h"
#include "core/error.h"

using namespace hhlab;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t F = data[0] % kMapFunctions, G = (data[0] / kMapFunctions) % kMapFunctions;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    const LoadedUSMap map = ParseUSMap(text, F, G, "fuzz.dat");
    const size_t points = static_cast<size_t>(map.nI + 1) * static_cast<size_t>(map.nJ + 1);
    if (map.nI < 1 || map.nJ < 1 || map.nI >= kLoadedMapMaxPoints || map.nJ >= kLoadedMapMaxPoints ||
        map.F.size() != points || map.G.size() != points || map.U.size() != points)
      __builtin_trap();
    for (const MapBubble& b : LoadedMapBubbles(map, (data[0] & 1) != 0))
      if (b.colour < 1 || b.colour > 15) __builtin_trap();
  } catch (const Error&) {
  }
  return 0;
}
