// A (u, s) map read back from its file: the functions chosen as F and G, the
// gaps of G filled along s rows, 15- and 16-column files, the refusals of
// malformed files, and the bubbles the plane window draws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analyses/loaded_map.h"
#include "analyses/us_map.h"
#include "core/error.h"
#include "support/sessions.h"
#include "support/temp_dir.h"

namespace hhlab {
namespace {

// A map file of nue x nse intervals whose point k holds `row(k)`.
template <class RowOf>
std::string MapText(int32_t nue, int32_t nse, RowOf row) {
  // Writes the header line, then the size line for nue x nse, then one MapLine per point; with nue
  // = 3 and nse = 2 the tests below expect 12 point lines, the four u values of each of three s
  // rows.
  USMapSettings m;
  m.nue = nue;
  m.nse = nse;
  std::string text = MapHeaderZone() + "\n" + MapHeaderSize(m) + "\n";
  for (size_t k = 0; k < MapPoints(m); ++k) text += MapLine(row(k)) + "\n";
  return text;
}

// Point k lies in column i = k mod (nue + 1) along u and row j = k / (nue + 1) along s; with nue =
// 3, k = 5 gives i = 1, j = 1, so uu = 0.03 and ss = 0.75.
USMapRow PlanePoint(size_t k, int32_t nue) {
  USMapRow r;
  const double i = static_cast<double>(k % static_cast<size_t>(nue + 1));
  const double j = static_cast<double>(k / static_cast<size_t>(nue + 1));
  r.uu = (20 + 10 * i) / 1000;
  r.ss = 0.5 + 0.25 * j;
  return r;
}

TEST(LoadedMap, EveryChoiceOfFAndGReadsItsColumnOfAComputedMap) {
  test::TempDir dir;
  std::unique_ptr<Session> s = test::ExampleSession(dir.path().string(), "calmar_spikes.id");
  USMapSettings m = MapDefaultsFor("Calmar");
  m.nue = 3;
  m.nse = 2;
  m.t_end_ms = 60;
  m.show = false;
  USMapOptions o;
  o.threads = 1;
  const USMap computed = RunUSMap(*s, m, o);
  ASSERT_EQ(computed.rows.size(), 12u);
  for (int32_t item = 0; item < kMapFunctions; ++item) {
    const LoadedUSMap map = LoadUSMap(computed.file, item, item);
    ASSERT_EQ(map.nI, 3);
    ASSERT_EQ(map.nJ, 2);
    // u0 and du come back in the units of uu, a thousandth of the settings' u, so they are scaled
    // by 1000 before comparing.
    EXPECT_NEAR(map.u0 * 1000, m.u_min, 1e-9);
    EXPECT_NEAR(map.du * 1000, (m.u_max - m.u_min) / 3, 1e-3);
    EXPECT_NEAR(map.ds, (m.s_max - m.s_min) / 2, 1e-5);
    for (size_t k = 0; k < computed.rows.size(); ++k) {
      const USMapRow& r = computed.rows[k];
      // The file prints voltages to 1 uV and the rest to 1e-5.
      SCOPED_TRACE("item " + std::to_string(item) + ", point " + std::to_string(k));
      // The allowed error is two units of the 1e-5 printing step, taken relative to values larger
      // than 1 in magnitude.
      EXPECT_NEAR(map.F[k], MapFunctionF(item, r), 2e-5 * std::max(1.0, std::abs(MapFunctionF(item, r))));
      // A zero G is not what the file holds but a gap the loader fills along its row, so only
      // nonzero values are compared.
      if (MapFunctionG(item, r) != 0) {
        EXPECT_NEAR(map.G[k], MapFunctionG(item, r), 2e-5 * std::max(1.0, std::abs(MapFunctionG(item, r))));
      }
      EXPECT_NEAR(map.Vmin[k], r.VminLast, 1e-6);
    }
  }
  // A firing point's rate survives the round trip.
  const LoadedUSMap rates = LoadUSMap(computed.file, 0, 0);
  // Item 0's F holds the rates, and at least one computed point fires above 5.
  EXPECT_GT(*std::max_element(rates.F.begin(), rates.F.end()), 5.0);
}

TEST(LoadedMap, AZeroGTakesTheFirstNonzeroGOfItsRowAndAnAllZeroRowStaysZero) {
  // Rows of constant s: j = 0 fires from i = 2, j = 1 from i = 0, j = 2 never.
  const std::vector<double> avPSC = {0, 0, 0.3, 0.4, /**/ 0.1, 0, 0.2, 0, /**/ 0, 0, 0, 0};
  const std::string text = MapText(3, 2, [&](size_t k) {
    USMapRow r = PlanePoint(k, 3);
    r.avPSCLast = avPSC[k];
    return r;
  });
  const LoadedUSMap map = ParseUSMap(text, 0, 0, "gaps.dat");
  // Only the zeros before a row's first nonzero value take that value: row 0 turns 0, 0, 0.3, 0.4
  // into 0.3, 0.3, 0.3, 0.4, while the zeros at points 5 and 7 come after 0.1 and stay 0.
  const std::vector<double> G = {0.3, 0.3, 0.3, 0.4, /**/ 0.1, 0, 0.2, 0, /**/ 0, 0, 0, 0};
  for (size_t k = 0; k < G.size(); ++k) EXPECT_DOUBLE_EQ(map.G[k], G[k]) << "point " << k;
}

TEST(LoadedMap, FifteenColumnsLoadAndTheThresholdItemReadsZero) {
  std::string text = MapText(1, 1, [](size_t k) {
    USMapRow r = PlanePoint(k, 1);
    r.Freq = 40;
    r.VTatSpike = 0.012;
    return r;
  });
  const LoadedUSMap full = ParseUSMap(text, 6, 0, "map16.dat");
  // Item 6's F reads the sixteenth column, VTatSpike, so it gives 0.012 here.
  EXPECT_NEAR(full.F[0], 0.012, 1e-9);
  // Cut the last field of every point's line.
  std::string cut;
  size_t pos = 0, line = 0;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    std::string l = text.substr(pos, nl - pos);
    // The first two lines, the header and the size, keep all their fields; every later line loses
    // the part after its last space, and all lines now end in CRLF, so this also checks that those
    // endings are read.
    if (line++ >= 2) l = l.substr(0, l.rfind(' '));
    cut += l + "\r\n";
    pos = nl + 1;
  }
  const LoadedUSMap map = ParseUSMap(cut, 6, 0, "map15.dat");
  // With one interval on each axis there are 2 x 2 = 4 points; without a sixteenth column, item 6
  // reads 0 while item 0 still reads Freq.
  EXPECT_EQ(map.F, std::vector<double>(4, 0.0));
  EXPECT_EQ(ParseUSMap(cut, 0, 0, "map15.dat").F, std::vector<double>(4, 40.0));
}

TEST(LoadedMap, MalformedFilesAreRefusedWithTheirLine) {
  const std::string good = MapText(2, 1, [](size_t k) { return PlanePoint(k, 2); });
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    // Only the first match is replaced, so each case changes a single place in the file.
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  const std::string line3 = MapLine(PlanePoint(0, 2));
  struct Case {
    std::string name, text;
    int line;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"no size line", MapHeaderZone() + "\n", 2, "second line"},
      {"size without J", replaced(",J=", ",Q="), 2, "second line"},
      {"one point along s", replaced("J=  2", "J=  1"), 2, "from 2 to 201"},
      {"more than 201 along u", replaced("I=  3", "I=202"), 2, "from 2 to 201"},
      {"a missing point", good.substr(0, good.rfind('\n', good.size() - 2) + 1), 8, "ends after 5 of 6"},
      {"a short line", replaced(line3, line3.substr(0, 60)), 3, "15 or 16"},
      {"a word", replaced(line3.substr(0, 7), "  abc  "), 3, "field 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ParseUSMap(c.text, 0, 0, "bad.dat");
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Input);
      EXPECT_EQ(e.file(), "bad.dat");
      EXPECT_EQ(e.line(), c.line);
      EXPECT_NE(e.message().find(c.says), std::string::npos) << e.message();
    }
  }
  // Item 7 is refused as well, and so is a path that cannot be opened.
  EXPECT_THROW(ParseUSMap(good, 7, 0, "bad.dat"), Error);
  EXPECT_THROW(LoadUSMap("/nonexistent/v(u_s).dat", 0, 0), Error);
}

TEST(LoadedMap, BubblesSpreadTheNonzeroValuesOverThePaletteOnTheGrid) {
  // F rises 0, 10, 20, ... along the points; the zero is a silent point.
  const std::string text = MapText(3, 1, [](size_t k) {
    USMapRow r = PlanePoint(k, 3);
    r.Freq = 10.0 * static_cast<double>(k);
    return r;
  });
  const LoadedUSMap map = ParseUSMap(text, 0, 0, "rates.dat");
  const std::vector<MapBubble> b = LoadedMapBubbles(map, false);
  // All eight points give a bubble, the silent point too.
  ASSERT_EQ(b.size(), 8u);
  // Between 10 (colour 1 from the clamp at 0) and 70 (15): trunc((F - 10) 15 / 60).
  const std::vector<int> colours = {1, 1, 2, 5, 7, 10, 12, 15};
  for (size_t k = 0; k < b.size(); ++k) {
    EXPECT_EQ(b[k].colour, colours[k]) << "point " << k;
    EXPECT_NEAR(b[k].x, 20 + 10.0 * static_cast<double>(k % 4), 1e-9);
    EXPECT_NEAR(b[k].y, 0.5 + 0.25 * static_cast<double>(k / 4), 1e-9);
    // Every bubble has the same radius, whatever its F.
    EXPECT_NEAR(b[k].radius, 3 * 0.125 / 3, 1e-12);
  }
  // The window spans u0 to u0 + nI du and s0 to s0 + nJ ds: 20 to 20 + 3 x 10 = 50 along u, and
  // 0.5 to 0.5 + 1 x 0.25 = 0.75 along s.
  const MapPlane plane = LoadedMapPlane(map);
  EXPECT_NEAR(plane.uMin, 20, 1e-9);
  EXPECT_NEAR(plane.uMax, 50, 1e-9);
  EXPECT_NEAR(plane.sMin, 0.5, 1e-12);
  EXPECT_NEAR(plane.sMax, 0.75, 1e-12);
}

}  // namespace
}  // namespace hhlab
