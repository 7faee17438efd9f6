/*
 * Parses a map file's text into a LoadedUSMap and derives the drawing geometry from it. ParseUSMap
 * splits the text into lines and reads the grid size from the second line. It then reads one point
 * per following line through PointFields and RowOf, keeping u, s, Vmin and the two chosen
 * functions. Afterwards it derives the grid origin and steps and back-fills leading zero G values
 * in each row. LoadedMapPlane and LoadedMapBubbles only read the parsed map; they convert u back
 * to muA/cm^2 and share BubbleRadius.
 */
#include "analyses/loaded_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "core/error.h"
#include "core/number_text.h"
#include "io/text_file.h"

namespace hhlab {

namespace {

// The 16th field is optional.
constexpr size_t kRequiredFields = 15;
constexpr size_t kFields = 16;

// The text's lines without their ends ("\n" or "\r\n").
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // A final line without "\n" is still kept. A trailing "\n" adds no empty line, because the
    // loop stops on empty text.
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

std::string_view Trimmed(std::string_view v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  return v;
}

// Up to kFields numbers of a point's line; how many it held.
size_t PointFields(std::string_view line, std::array<double, kFields>& v, const std::string& file, int lineNo) {
  // Zeroing first makes an absent 16th field read 0.
  v.fill(0);
  size_t n = 0;
  while (true) {
    line = Trimmed(line);
    // Anything after the 16th number is ignored.
    if (line.empty() || n == kFields) break;
    // npos is the largest value, so min picks whichever separator comes first.
    const size_t end = std::min(line.find(' '), line.find('\t'));
    const std::string_view field = line.substr(0, end);
    const std::optional<double> x = ParseDouble(field);
    if (!x || !std::isfinite(*x))
      throw InputError("field " + std::to_string(n + 1) + " \"" + std::string(field) + "\" is not a number", file,
                       lineNo);
    v[n++] = *x;
    if (end == std::string_view::npos) break;
    line.remove_prefix(end);
  }
  if (n < kRequiredFields)
    throw InputError("a point's line holds " + std::to_string(n) + " numbers; a map has 15 or 16", file, lineNo);
  return n;
}

// A point in the engine's units (the file writes voltages and widths in mV
// and ms, u in muA/cm^2).
USMapRow RowOf(const std::array<double, kFields>& f) {
  USMapRow r;
  // Fields in mV, ms and muA/cm^2 are divided by 1000. Frequency, s, conductances, PSC and IxZ are
  // kept as read.
  r.uu = f[0] / 1000;
  r.ss = f[1];
  r.Freq = f[2];
  r.Vpeak = f[3] / 1000;
  r.VfiltAtSpike = f[4] / 1000;
  r.VavLast = f[5] / 1000;
  r.avPSCLast = f[6];
  r.gE = f[7];
  r.gI = f[8];
  r.VminLast = f[9] / 1000;
  r.Convolution = f[10] / 1000;
  r.VxZ = f[11] / 1000;
  r.IxZ = f[12];
  r.WidthAP = f[13] / 1000;
  r.VT_1ms = f[14] / 1000;
  r.VTatSpike = f[15] / 1000;
  return r;
}

// Half a grid step of s, scaled for a grid longer along s than along u.
double BubbleRadius(const LoadedUSMap& map) { return std::max(map.nI, map.nJ) * (map.ds / 2) / map.nI; }

}  // namespace

LoadedUSMap ParseUSMap(std::string_view text, int32_t F, int32_t G, const std::string& file) {
  if (F < 0 || F >= kMapFunctions || G < 0 || G >= kMapFunctions)
    throw InputError("the functions F and G are items 0 to 6");
  const std::vector<std::string_view> lines = Lines(text);
  int32_t I = 0, J = 0;
  if (lines.size() < 2 || !ParseMapGridSize(lines[1], I, J))
    throw InputError("the second line must read \"I=  n ,J=  m ,K=1,F=POINT\"", file, 2);
  // One point along an axis gives no grid step; the reader's arrays end at
  // the largest grid the map window writes for loading.
  if (I < 2 || J < 2 || I > kLoadedMapMaxPoints || J > kLoadedMapMaxPoints)
    throw InputError("the map has " + std::to_string(I) + " x " + std::to_string(J) + " points; from 2 to " +
                         std::to_string(kLoadedMapMaxPoints) + " along each axis can be loaded",
                     file, 2);
  LoadedUSMap map;
  map.nI = I - 1;
  map.nJ = J - 1;
  map.Fitem = F;
  map.Gitem = G;
  const size_t points = static_cast<size_t>(I) * static_cast<size_t>(J);
  for (std::vector<double>* a : {&map.U, &map.S, &map.F, &map.G, &map.Vmin}) a->assign(points, 0.0);
  std::array<double, kFields> fields{};
  for (size_t k = 0; k < points; ++k) {
    // Points start on the third line. lineNo is 1-based for the error messages.
    const size_t l = k + 2;
    const int lineNo = static_cast<int>(l + 1);
    if (l >= lines.size())
      throw InputError("the file ends after " + std::to_string(k) + " of " + std::to_string(points) + " points",
                       file, lineNo);
    PointFields(lines[l], fields, file, lineNo);
    const USMapRow r = RowOf(fields);
    map.U[k] = r.uu;
    map.S[k] = r.ss;
    map.Vmin[k] = r.VminLast;
    map.F[k] = MapFunctionF(F, r);
    map.G[k] = MapFunctionG(G, r);
  }
  map.u0 = map.U[map.Index(0, 0)];
  map.s0 = map.S[map.Index(0, 0)];
  // The steps come from the first neighbours along each axis only; later points are not checked
  // against them.
  map.du = map.U[map.Index(1, 0)] - map.u0;
  map.ds = map.S[map.Index(0, 1)] - map.s0;
  for (int32_t j = 0; j <= map.nJ; ++j) {
    int32_t first = 0;
    while (first < map.nI && map.G[map.Index(first, j)] == 0) ++first;
    for (int32_t i = 0; i < first; ++i) map.G[map.Index(i, j)] = map.G[map.Index(first, j)];
  }
  return map;
}

LoadedUSMap LoadUSMap(const std::string& path, int32_t F, int32_t G) {
  return ParseUSMap(ReadTextFile(path), F, G, path);
}

MapPlane LoadedMapPlane(const LoadedUSMap& map) {
  MapPlane p;
  p.uMin = map.u0 * 1000;
  // Converts back to muA/cm^2 for the plane.
  p.uMax = (map.u0 + map.nI * map.du) * 1000;
  p.sMin = map.s0;
  p.sMax = map.s0 + map.nJ * map.ds;
  p.radius = BubbleRadius(map);
  return p;
}

std::vector<MapBubble> LoadedMapBubbles(const LoadedUSMap& map, bool G) {
  const std::vector<double>& X = G ? map.G : map.F;
  // The colour scale spans the nonzero values: zeros are the points that
  // measured nothing.
  double lo = 1e6, hi = -1e6;
  // Zeros are excluded. If every value is zero, lo stays 1e6 and hi stays -1e6, so span falls back
  // to 1e-6 and every colour clamps to 1.
  for (double x : X)
    if (x != 0) {
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
  const double span = std::max(1e-6, hi - lo);
  const double radius = BubbleRadius(map);
  std::vector<MapBubble> bubbles;
  bubbles.reserve(X.size());
  // j runs outer and i inner, matching the storage order of Index.
  for (int32_t j = 0; j <= map.nJ; ++j)
    for (int32_t i = 0; i <= map.nI; ++i) {
      // With lo 10 and hi 40, x 25 gives trunc(15·15/30) = 7. x = lo gives 0, which clamps to 1,
      // and x = hi gives 15.
      const double c = std::trunc((X[map.Index(i, j)] - lo) * 15 / span);
      MapBubble b;
      b.x = i * map.du * 1000 + map.u0 * 1000;
      b.y = j * map.ds + map.s0;
      b.radius = radius;
      b.colour = static_cast<int>(std::max(1.0, std::min(15.0, c)));
      bubbles.push_back(b);
    }
  return bubbles;
}

}  // namespace hhlab
