// Firing-rate maps on the (u, s) plane: one object-engine neuron per grid
// point of (u, s) (or of the conductances (gE, gI)), driven by the constant
// input of its point, optionally with noise on the current or on the
// conductances, each reduced to the firing frequency and the spike measures.
// The points are written to "v(u_s).dat" in the POINT layout of the Tecplot
// plotting program (u fastest), drawn as bubbles coloured by frequency, and
// drawn as the functions F and G along u.
//
// Every point starts from the same prepared resting state, with a random
// stream of its own from (seed, point index): its values depend only on the
// configuration and its index, so the file is the same on any number of
// threads, and slices of the grid computed apart join into the whole file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/session.h"

namespace hhlab {

inline constexpr std::string_view kMapFile = "v(u_s).dat";
inline constexpr std::string_view kMapWhat = "(u,s) map";  // what its progress reports name
// The charts of a map and their series.
inline constexpr std::string_view kMapFGChart = "muA/cm^2";
inline constexpr std::string_view kMapFSeries = "F";
inline constexpr std::string_view kMapGSeries = "G";
inline constexpr std::string_view kMapVChart = "u, mkA/cm^2";
inline constexpr std::string_view kMapVmaxSeries = "Vmax";
inline constexpr std::string_view kMapVConvSeries = "V_Conv";
inline constexpr std::string_view kMapVminSeries = "Vmin";
// The bubbles: one series per palette colour, "Field 1" to "Field 15", whose
// points are the bubbles' centres (all bubbles of a map share one radius).
inline constexpr std::string_view kMapFieldChart = "(u,s)-plane";
std::string MapFieldSeries(int colour);
// The colour of a "Field" series; -1 for any other name.
int MapFieldColour(std::string_view series);

// The grid: uniform in (u, s), or uniform in (gE, gI) up to the conductances of (u_max, s_max).
enum class MapMode : int32_t { US = 1, GeGi = 2 };
// The fluctuating input of a map point.
enum class MapNoise : int32_t { None = 0, Current = 1, Conductances = 2 };

// The measured functions F and G can show, by their items' order.
inline constexpr int kMapFunctions = 7;
inline constexpr std::array<std::string_view, kMapFunctions> kMapFItems = {
    "Frequency", "VxZ", "Width of AP", "MinVoltage", "Vmax-Vmin", "VT_1ms", "Th"};
inline constexpr std::array<std::string_view, kMapFunctions> kMapGItems = {
    "Potential rate, dV/dt", "Average voltage", "MinVoltage", "MaxVoltage", "Convolution", "VxZ", "IxZ"};

struct USMapSettings {
  MapMode mode = MapMode::US;
  int32_t nue = 50, nse = 25;  // grid intervals along u and s (>= 1)
  double u_min = 0, u_max = 10;   // muA/cm^2
  double s_min = 0, s_max = 0.5;  // mS/cm^2
  double MaxFreq = 200;           // Hz, frequency of the darkest bubble
  int32_t maxSpikes = 2;          // a point ends after this many spikes (and the last one's width)
  double t_end_ms = 400;          // ms, run length of a point
  MapNoise noise = MapNoise::None;
  double tt = 0;                  // mS/(cm^2 V), kept in the session's tt
  int32_t F = 0, G = 0;           // items of kMapFItems and kMapGItems
  bool show = true;               // draw the points
};

// The field defaults of a model family: the squid axon ("Calmar") fires at
// larger inputs and faster.
USMapSettings MapDefaultsFor(const std::string& HH_type);

// What a point measured, in engine units (V, s, Hz, mS/cm^2), the columns of
// a line of the map file in their order.
struct USMapRow {
  double uu = 0;            // mA/cm^2
  double ss = 0;            // mS/cm^2
  double Freq = 0;          // Hz
  double Vpeak = 0;
  double VfiltAtSpike = 0;
  double VavLast = 0;
  double avPSCLast = 0;     // mS/cm^2
  double gE = 0, gI = 0;    // mS/cm^2, the mean conductances of the input
  double VminLast = 0;
  double Convolution = 0;
  double VxZ = 0;
  double IxZ = 0;
  double WidthAP = 0;       // s
  double VT_1ms = 0;
  double VTatSpike = 0;
  int32_t steps = 0;        // time steps the point ran (not written)

  bool operator==(const USMapRow&) const = default;
};

double MapFunctionF(int32_t item, const USMapRow& r);
double MapFunctionG(int32_t item, const USMapRow& r);

// Points of the grid: (nue + 1)(nse + 1).
size_t MapPoints(const USMapSettings& m);
// The input of point k (u fastest): (uu, ss) in engine units and the mean
// conductances.
struct MapInput {
  double uu = 0, ss = 0, gE = 0, gI = 0;
};
MapInput MapInputOf(const USMapSettings& m, double VK, size_t k);

// A point's bubble: centre in the window's (u, s) units, radius in s units,
// colour index of the bubble palette.
struct MapBubble {
  double x = 0, y = 0, radius = 0;
  int colour = 0;
};
MapBubble MapBubbleOf(const USMapSettings& m, size_t k, double Freq);
// Colour of a palette index as 24-bit BGR (blue in the high byte); -1 for an
// index outside the palette (the caller keeps its own colour).
int32_t BubblePaletteBGR(int index);

// The two header lines and a point's line of the map file, without line ends.
std::string MapHeaderZone();
std::string MapHeaderSize(const USMapSettings& m);
std::string MapLine(const USMapRow& r);
// The points along u and s that a size line "I=  n ,J=  m ,K=1,F=POINT"
// names; false for any other line.
bool ParseMapGridSize(std::string_view line, int32_t& I, int32_t& J);

// Which points to compute: [first, end) of the grid's order.
struct MapSlice {
  size_t first = 0;
  size_t end = std::numeric_limits<size_t>::max();  // clipped to the grid
};

// The exponential of the rate functions when points are stepped side by
// side: a polynomial in the vector registers (within 2 units in the last
// place of the library's exp), or the library's exp value by value, slower,
// with which every number equals the one-point path's bit for bit.
enum class LaneExp { Vector, Library };

struct USMapOptions {
  int threads = 0;  // 0: every core; 1: serially on the calling thread
  MapSlice slice;
  // Step several points side by side where the model allows it (the same
  // file either way); false runs every point on its own.
  bool batched = true;
  LaneExp laneExp = LaneExp::Vector;
};

struct USMap {
  std::vector<USMapRow> rows;  // in grid order from slice.first; fewer than planned when stopped
  size_t first = 0;            // grid index of rows[0]
  size_t planned = 0;          // points of the slice
  size_t gridPoints = 0;
  bool stopped = false;
  uint64_t seed = 0;
  int threads = 1;
  std::string file;            // full name of the file written
  uint64_t steps = 0;          // time steps of the points consumed
};

// Checks the fields: at least one interval each way, finite ranges, a
// positive t_end and MaxFreq, items in range. Throws an input Error.
void CheckMapSettings(const USMapSettings& m);

// The map of the session's model with its noise settings (NoiseToSignal,
// tau_Noise), spike reset and measurement levels, seeded from
// s.settings.seed. Writes `file` (default "v(u_s).dat" in the working
// directory): the whole grid in the POINT layout, or for a slice that is not
// the whole grid the slice's file (see JoinMapSlices). A stopped map keeps
// the lines of the points done. The session's values are not changed, except
// tt, which takes the map's. With m.show each point is drawn as it is
// written: its bubble (kMapFieldChart), F and G (kMapFGChart) and the
// voltages (kMapVChart). Throws an input Error for settings or a model
// that cannot run and an I/O Error when the file cannot be written (it then
// keeps its earlier content).
USMap RunUSMap(Session& s, const USMapSettings& m, const USMapOptions& o = {}, std::string file = {});

// One point on its own, from the prepared state (for the tests of paths that
// batch points).
USMapRow RunUSMapPoint(const Session& s, const USMapSettings& m, size_t k);

// Joins the files of slices of one grid (any order) into the whole map file:
// the slices must share the grid and cover it exactly once. Throws an input
// Error naming the file and the problem, an I/O Error when writing fails.
void JoinMapSlices(const std::vector<std::string>& slices, const std::string& out);

}  // namespace hhlab
