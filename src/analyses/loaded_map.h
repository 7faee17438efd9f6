// A (u, s) map read back from its file ("v(u_s).dat" or any file in that
// layout): the grid, the two measured functions chosen as F and G, and the
// minimal voltage, for drawing the plane and for the analyses that invert a
// map (reading the input a firing record implies).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analyses/us_map.h"

namespace hhlab {

// Points along each axis a loaded map may hold.
inline constexpr int32_t kLoadedMapMaxPoints = 201;

struct LoadedUSMap {
  int32_t nI = 0, nJ = 0;  // intervals along u and s (points - 1)
  // Values at grid point (i, j), stored at Index(i, j); u in mA/cm^2 (the
  // file's muA/cm^2 / 1000), s in mS/cm^2, Vmin in V.
  std::vector<double> U, S, F, G, Vmin;
  double u0 = 0, s0 = 0, du = 0, ds = 0;  // the grid's origin and steps
  int32_t Fitem = 0, Gitem = 0;           // the items of kMapFItems and kMapGItems read

  size_t Index(int32_t i, int32_t j) const {
    return static_cast<size_t>(i) + static_cast<size_t>(nI + 1) * static_cast<size_t>(j);
  }
};

// Reads a map file's text: the zone line, the size line "I=  n ,J=  m ...",
// then n x m lines, u fastest, of 15 or 16 numbers (the 16th, the voltage
// at spikes of the threshold model, reads 0 when absent). F and G take the
// chosen functions. A G of 0 (a point that did not fire, say) takes the
// first nonzero G further along its row of constant s. Throws an input Error
// naming the file and line for a malformed size line, a grid outside
// 2..201 points per axis, a missing or short line or a field that is not a
// finite number, and for items out of range.
LoadedUSMap ParseUSMap(std::string_view text, int32_t F, int32_t G, const std::string& file);

// The same on a file (ReadTextFile's errors when it cannot be read).
LoadedUSMap LoadUSMap(const std::string& path, int32_t F, int32_t G);

// The rectangle a loaded map covers on the (u, s) plane, u in muA/cm^2, and
// the radius of its bubbles in s units.
struct MapPlane {
  double uMin = 0, uMax = 0, sMin = 0, sMax = 0, radius = 0;
};
MapPlane LoadedMapPlane(const LoadedUSMap& map);

// The loaded map's F (or G) as bubbles on the (u, s) plane, u in muA/cm^2:
// colours spread over the palette between the smallest and largest nonzero
// value, one radius for all.
std::vector<MapBubble> LoadedMapBubbles(const LoadedUSMap& map, bool G);

}  // namespace hhlab
