// Firing-rate maps on the (u, s) plane of a squid-axon neuron: the grid and
// its file, silent and firing points, independence of the points, the same
// file on any number of threads and from joined slices, and a stopped map.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "analyses/us_map.h"
#include "core/error.h"
#include "core/number_text.h"
#include "support/sessions.h"
#include "support/temp_dir.h"

namespace hhlab {
namespace {

using test::ReadAll;
using test::TempDir;

// Every map test starts from this session. The fixed seed 7 makes the noisy maps repeat, so two
// runs that a test compares differ only in what the test changes.
std::unique_ptr<Session> CalmarSession(const TempDir& dir) {
  std::unique_ptr<Session> s = test::ExampleSession(dir.path().string(), "calmar_spikes.id");
  s->settings.seed = 7;
  return s;
}

// The squid axon's window of the plane, coarse and short.
USMapSettings SmallMap(int32_t nue, int32_t nse) {
  // Starts from the Calmar defaults and changes only the interval counts and the run length. nue
  // intervals along u give nue + 1 columns, so SmallMap(1, 1) has 2 × 2 = 4 points and SmallMap(4,
  // 3) has 5 × 4 = 20.
  USMapSettings m = MapDefaultsFor("Calmar");
  m.nue = nue;
  m.nse = nse;
  m.t_end_ms = 150;
  return m;
}

// The slice is a half-open range of point indices: {0, 7} and {7, 20} together cover the 20 points
// of a 4 × 3 grid. The default {} is the slice used for whole maps.
USMapOptions On(int threads, MapSlice slice = {}) {
  USMapOptions o;
  o.threads = threads;
  o.slice = slice;
  return o;
}

// Asks to stop once it has seen n Progress reports; from then on Poll returns false and
// StopRequested true.
class StopAfter : public RunObserver {
 public:
  explicit StopAfter(size_t n) : n_(n) {}
  void Progress(double, std::string_view) override {
    // With n = 3 the third report sets the flag. The stopped-map test expects exactly three rows,
    // one per report.
    if (++reports_ >= n_) stop_ = true;
  }
  bool Poll() override { return !stop_; }
  bool StopRequested() const override { return stop_; }

 private:
  size_t n_, reports_ = 0;
  std::atomic<bool> stop_{false};
};

TEST(USMap, OneIntervalEachWayGivesFourPointsInThePointLayout) {
  TempDir dir;
  auto s = CalmarSession(dir);
  const USMap map = RunUSMap(*s, SmallMap(1, 1), On(1));
  const std::vector<std::string> lines = test::SplitCrLfLines(ReadAll(map.file));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "ZONE T=\"ZONE1\"");
  EXPECT_EQ(lines[1], "I=  2 ,J=  2 ,K=1,F=POINT");
  EXPECT_EQ(dir.File("v(u_s).dat"), map.file);
  // u fastest: (0, 0), (200, 0), (0, 2.5), (200, 2.5).
  const double u[] = {0, 200, 0, 200}, s_[] = {0, 0, 2.5, 2.5};
  // The u step here is 200 and the s step 2.5, the Calmar window's u_max and s_max split into one
  // interval each.
  for (size_t k = 0; k < 4; ++k) {
    const std::string& l = lines[2 + k];
    // Nine fields of width 7 and seven of width 9, 15 blanks apart: 63 + 63 + 15 = 141 characters.
    EXPECT_EQ(l.size(), 9u * 7 + 7u * 9 + 15) << l;  // 16 fields, one blank between
    EXPECT_EQ(l.substr(0, 7), FormatFixed(u[k], 7, 3)) << l;
    // A row keeps u as the file's value divided by 1000: 200 in the file is uu = 0.2.
    EXPECT_DOUBLE_EQ(map.rows[k].uu * 1000, u[k]);
    EXPECT_DOUBLE_EQ(map.rows[k].ss, s_[k]);
  }
}

// With nue = 2 the u step is 100, so row 0 is u = 0 and row 1 is u = 100.
TEST(USMap, ASilentPointGetsNoFrequencyAndNoSpikeMeasuresAFiringOneGetsThem) {
  TempDir dir;
  auto s = CalmarSession(dir);
  const USMap map = RunUSMap(*s, SmallMap(2, 1), On(1));
  const USMapRow& silent = map.rows[0];  // no input: the axon rests
  EXPECT_EQ(silent.Freq, 0);
  for (double v : {silent.Vpeak, silent.VfiltAtSpike, silent.VavLast, silent.avPSCLast, silent.VminLast,
                   silent.Convolution, silent.VxZ, silent.IxZ, silent.VT_1ms})
    EXPECT_EQ(v, 0);
  const USMapRow& firing = map.rows[1];  // 100 muA/cm^2, no shunt: tonic firing
  EXPECT_GT(firing.Freq, 100);
  EXPECT_LT(firing.Freq, 250);
  EXPECT_GT(firing.Vpeak, 0.0);
  EXPECT_LT(firing.VminLast, -0.05);
  EXPECT_GT(firing.WidthAP, 0.0002);
  EXPECT_LT(firing.WidthAP, 0.003);
  // Function 4 of F is Vpeak − VminLast and function 3 of G is Vpeak; the drawing test selects
  // them by these numbers.
  EXPECT_EQ(MapFunctionF(4, firing), firing.Vpeak - firing.VminLast);
  EXPECT_EQ(MapFunctionG(3, firing), firing.Vpeak);
}

// Each point recomputed alone by its index must equal the same row of a full map, for every noise
// kind. So a point's noise follows from the seed and its index, not from the points run before it.
TEST(USMap, APointDependsOnlyOnItsIndexNotOnThePointsBeforeIt) {
  TempDir dir;
  auto s = CalmarSession(dir);
  s->run.NoiseToSignal = 0.3;
  for (MapNoise noise : {MapNoise::None, MapNoise::Current, MapNoise::Conductances}) {
    USMapSettings m = SmallMap(3, 2);
    m.noise = noise;
    USMapOptions o = On(1);
    o.laneExp = LaneExp::Library;  // points stepped side by side equal them bit for bit
    const USMap map = RunUSMap(*s, m, o);
    // A 3 × 2 grid has 4 × 3 = 12 points, so 11 is its last point.
    for (size_t k : {size_t{3}, size_t{6}, size_t{11}})
      EXPECT_EQ(RunUSMapPoint(*s, m, k), map.rows[k]) << "noise " << static_cast<int>(noise) << ", point " << k;
  }
}

// Equal files on one and two threads would prove nothing if the noise were never applied. The two
// inequalities at the end show that each noise kind really changes the map.
TEST(USMap, TheFileIsTheSameOnOneAndTwoThreadsWithAndWithoutNoise) {
  TempDir dir;
  auto s = CalmarSession(dir);
  s->run.NoiseToSignal = 0.3;
  s->run.tau_Noise = 0.002;
  std::vector<std::string> files;
  for (MapNoise noise : {MapNoise::None, MapNoise::Current, MapNoise::Conductances}) {
    USMapSettings m = SmallMap(4, 3);
    m.noise = noise;
    const std::string one = ReadAll(RunUSMap(*s, m, On(1)).file);
    const std::string two = ReadAll(RunUSMap(*s, m, On(2)).file);
    EXPECT_EQ(one, two) << "noise " << static_cast<int>(noise);
    files.push_back(one);
  }
  EXPECT_NE(files[0], files[1]) << "the current noise changes the map";
  EXPECT_NE(files[0], files[2]) << "the conductance noise changes the map";
}

// The slices are passed in reverse order, so joining must order the lines by point index, not by
// file.
TEST(USMap, SlicesJoinedInAnyOrderEqualTheWholeMap) {
  TempDir dir;
  auto s = CalmarSession(dir);
  s->run.NoiseToSignal = 0.3;
  USMapSettings m = SmallMap(4, 3);  // 20 points
  m.noise = MapNoise::Current;
  const std::string whole = ReadAll(RunUSMap(*s, m, On(2)).file);
  const std::string a = RunUSMap(*s, m, On(1, {0, 7}), "a.part").file;
  const std::string b = RunUSMap(*s, m, On(2, {7, 20}), "b.part").file;
  JoinMapSlices({b, a}, dir.File("joined.dat"));
  EXPECT_EQ(ReadAll(dir.File("joined.dat")), whole);

  try {
    JoinMapSlices({b}, dir.File("partial.dat"));
    FAIL() << "a missing slice is refused";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("points 0 to 6 are in no slice"), std::string::npos) << e.what();
  }
  // Slice a given twice covers points 0 to 6 twice and is refused. A slice of a 4 × 4 grid (25
  // points) does not belong with a 4 × 3 map.
  EXPECT_THROW(JoinMapSlices({a, a, b}, dir.File("twice.dat")), Error);
  const std::string other = RunUSMap(*s, SmallMap(4, 4), On(1, {7, 25}), "c.part").file;
  EXPECT_THROW(JoinMapSlices({a, other}, dir.File("mixed.dat")), Error);
  // A refused join writes no output file.
  EXPECT_FALSE(std::filesystem::exists(dir.File("partial.dat")));
}

// The stopped map keeps the two header lines and the three finished points. Iind, t_end, NSteps,
// uu and ss, which the map changes while it runs, come back unchanged.
TEST(USMap, AStoppedMapKeepsTheLinesWrittenAndTheSessionsValues) {
  TempDir dir;
  auto s = CalmarSession(dir);
  const double Iind = s->run.Iind, t_end = s->run.t_end, uu = s->run.uu, ss = s->run.ss;
  const int32_t NSteps = s->run.NSteps;
  StopAfter stop(3);
  s->SetObserver(&stop);
  const USMap map = RunUSMap(*s, SmallMap(4, 3), On(1));
  s->SetObserver(nullptr);
  EXPECT_TRUE(map.stopped);
  EXPECT_EQ(map.rows.size(), 3u);
  EXPECT_EQ(test::SplitCrLfLines(ReadAll(map.file)).size(), 2u + 3u);
  EXPECT_EQ(s->run.Iind, Iind);
  EXPECT_EQ(s->run.t_end, t_end);
  EXPECT_EQ(s->run.NSteps, NSteps);
  EXPECT_EQ(s->run.uu, uu);
  EXPECT_EQ(s->run.ss, ss);
}

// Keeps the points drawn.
class Drawn : public RunObserver {
 public:
  void Point(std::string_view chart, std::string_view series, double x, double y) override {
    points.push_back({std::string(chart), std::string(series), x, y});
  }
  struct P {
    std::string chart, series;
    double x, y;
  };
  std::vector<P> points;
};

// A 2 × 1 grid has 6 points, each drawn as six Points. Index 6k is the F value on the curve of u
// at x = u·1000, index 6k + 1 is the G value, and index 6k + 5 is the bubble on the field chart.
TEST(USMap, EachPointIsDrawnAsABubbleColouredByItsFrequencyAndOnTheCurvesOfU) {
  TempDir dir;
  auto s = CalmarSession(dir);
  Drawn drawn;
  s->SetObserver(&drawn);
  USMapSettings m = SmallMap(2, 1);
  m.F = 4;  // Vmax-Vmin
  m.G = 3;  // MaxVoltage
  const USMap map = RunUSMap(*s, m, On(2));
  s->SetObserver(nullptr);
  ASSERT_EQ(drawn.points.size(), 6u * 6u);
  for (size_t k = 0; k < 6; ++k) {
    const USMapRow& r = map.rows[k];
    const auto& bubble = drawn.points[6 * k + 5];
    EXPECT_EQ(bubble.chart, kMapFieldChart);
    EXPECT_EQ(MapFieldColour(bubble.series), MapBubbleOf(m, k, r.Freq).colour);
    EXPECT_EQ(bubble.x, 100.0 * static_cast<double>(k % 3));
    EXPECT_EQ(drawn.points[6 * k].series, kMapFSeries);
    EXPECT_EQ(drawn.points[6 * k].x, r.uu * 1000);
    EXPECT_EQ(drawn.points[6 * k].y, r.Vpeak - r.VminLast);
    EXPECT_EQ(drawn.points[6 * k + 1].y, r.Vpeak);
  }
  // The firing point's colour grows with its rate up to MaxFreq (250 Hz).
  EXPECT_EQ(MapFieldColour(drawn.points[6 * 1 + 5].series), static_cast<int>(map.rows[1].Freq * 15 / 250));
  EXPECT_EQ(MapFieldColour(drawn.points[5].series), 1) << "a silent point gets the palest colour";
  // With show off the map is still computed, but no Point reaches the observer.
  m.show = false;
  s->SetObserver(&drawn);
  drawn.points.clear();
  RunUSMap(*s, m, On(1));
  s->SetObserver(nullptr);
  EXPECT_TRUE(drawn.points.empty()) << "nothing drawn when the map is not shown";
}

// In GeGi mode the grid's far corner still reports the u_max and s_max of the (u, s) window. Along
// s = 0 the excitatory conductance is u / −VK: u_max = 200 gives uu = 0.2 and gE = 0.2 / 0.077 ≈
// 2.597.
TEST(USMap, TheConductanceGridEndsAtTheConductancesOfTheCorner) {
  USMapSettings m = SmallMap(4, 2);
  m.mode = MapMode::GeGi;
  const double VK = -0.077;
  const MapInput corner = MapInputOf(m, VK, MapPoints(m) - 1);
  EXPECT_NEAR(corner.uu, m.u_max / 1000, 1e-15);
  EXPECT_NEAR(corner.ss, m.s_max, 1e-15);
  const MapInput excitation = MapInputOf(m, VK, 4);  // i = nue, j = 0
  EXPECT_NEAR(excitation.gE, -m.u_max / 1000 / VK, 1e-15);
  EXPECT_EQ(excitation.gI, 0);
}

// The point index is split as i = k mod (nue + 1) and j = k div (nue + 1): 52 gives i = 1, j = 1.
// Steps are 200/50 = 4 and 2.5/25 = 0.1. The colour is 100 × 15 / 250 = 6; 0 Hz gives the floor 1,
// and 1000 Hz is capped at 15.
TEST(USMap, BubblesGrowWithTheGridStepAndDarkenWithTheFrequency) {
  USMapSettings m = SmallMap(50, 25);  // MaxFreq 250 Hz
  const MapBubble b = MapBubbleOf(m, 52, 100);  // i = 1, j = 1
  EXPECT_DOUBLE_EQ(b.x, 4);
  EXPECT_DOUBLE_EQ(b.y, 0.1);
  EXPECT_DOUBLE_EQ(b.radius, 0.05);  // half the s step
  EXPECT_EQ(b.colour, 6);
  EXPECT_EQ(MapBubbleOf(m, 0, 0).colour, 1);
  EXPECT_EQ(MapBubbleOf(m, 0, 1000).colour, 15);
  EXPECT_EQ(BubblePaletteBGR(1), 16715904);
  EXPECT_EQ(BubblePaletteBGR(16), 1113984);
  // The palette has entries 1 to 16; an index past it gives −1.
  EXPECT_EQ(BubblePaletteBGR(17), -1);
}

// Zero u intervals or a zero run length are refused before the output file is created.
TEST(USMap, RefusesAGridWithoutIntervals) {
  TempDir dir;
  auto s = CalmarSession(dir);
  USMapSettings m = SmallMap(0, 3);
  EXPECT_THROW(RunUSMap(*s, m), Error);
  m = SmallMap(3, 3);
  m.t_end_ms = 0;
  EXPECT_THROW(RunUSMap(*s, m), Error);
  EXPECT_FALSE(std::filesystem::exists(dir.File("v(u_s).dat")));
}

}  // namespace
}  // namespace hhlab
