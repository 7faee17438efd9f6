// Map points stepped side by side in lanes give the same file as points run
// one at a time, with and without noise, and models the lanes do not cover
// run point by point.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "analyses/lane_exp.h"
#include "analyses/map_batch.h"
#include "analyses/us_map.h"
#include "engine/object/presets.h"
#include "support/sessions.h"
#include "support/temp_dir.h"

namespace hhlab {
namespace {

using test::ReadAll;
using test::TempDir;

std::unique_ptr<Session> CalmarSession(const TempDir& dir) {
  std::unique_ptr<Session> s = test::ExampleSession(dir.path().string(), "calmar_spikes.id");
  s->settings.seed = 11;
  return s;
}

// The squid axon's window of the plane on 6 x 6 points: silent, firing and
// shunted points, more points than lanes so that lanes take new points.
USMapSettings Grid6x6() {
  USMapSettings m = MapDefaultsFor("Calmar");
  m.nue = 5;
  m.nse = 5;
  m.t_end_ms = 150;
  m.show = false;
  return m;
}

struct Paths {
  USMap lanes, single;
  std::string lanesFile, singleFile;
};

// The map on both paths; `threads` and `exp` for the batched one.
Paths BothPaths(Session& s, const USMapSettings& m, int threads, LaneExp exp = LaneExp::Vector) {
  USMapOptions batched;
  batched.threads = threads;
  batched.laneExp = exp;
  USMapOptions single;
  single.threads = 1;
  single.batched = false;
  Paths p;
  p.lanes = RunUSMap(s, m, batched, "lanes.dat");
  p.lanesFile = ReadAll(p.lanes.file);
  p.single = RunUSMap(s, m, single, "single.dat");
  p.singleFile = ReadAll(p.single.file);
  return p;
}

TEST(MapBatch, LanesWriteTheOnePointFileWithAndWithoutNoise) {
  struct Case {
    const char* what;
    MapNoise noise;
    double tau_Noise;  // s; 0 = white
    std::string NaR_type;
    double gNaR;  // times gNa
    int32_t maxSpikes;
    int threads;
    double FixThr = 0;  // V; a fixed threshold makes the threshold model spike and hold its template
  };
  const Case cases[] = {
      {"no noise", MapNoise::None, 0, "", 0, 2, 1},
      {"no noise, resurgent Na, no spike limit", MapNoise::None, 0, "Zastek", 0.5, 1000, 2},
      {"white current noise, a resurgent Na of conductance 0", MapNoise::Current, 0, "Zastek", 0, 2, 2},
      {"coloured current noise", MapNoise::Current, 0.002, "Zastek", 0.5, 2, 1},
      {"white conductance noise", MapNoise::Conductances, 0, "", 0, 2, 1},
      {"coloured conductance noise, no spike limit", MapNoise::Conductances, 0.002, "", 0, 1000, 2},
      {"a threshold model that spikes", MapNoise::Current, 0.002, "", 0, 2, 1, 0.005},
  };
  TempDir dir;
  for (const Case& c : cases) {
    auto s = CalmarSession(dir);
    s->NP.NaR_type = c.NaR_type;
    s->NP.gNaR = c.gNaR * s->NP.gNa;
    ASSERT_TRUE(MapBatchCovers(s->NP)) << c.what;
    s->NP.FixThr = c.FixThr;
    s->run.NoiseToSignal = 0.3;
    s->run.tau_Noise = c.tau_Noise;
    USMapSettings m = Grid6x6();
    m.noise = c.noise;
    m.maxSpikes = c.maxSpikes;
    // The library's exp: bit for bit, and the same number of steps; every
    // lane ends where its point ends alone.
    const Paths exact = BothPaths(*s, m, c.threads, LaneExp::Library);
    EXPECT_EQ(exact.lanesFile, exact.singleFile) << c.what;
    ASSERT_EQ(exact.lanes.rows.size(), 36u) << c.what;
    EXPECT_EQ(exact.lanes.rows, exact.single.rows) << c.what;
    int firing = 0;
    for (const USMapRow& r : exact.single.rows) firing += r.Freq > 0;
    EXPECT_GT(firing, 5) << c.what << ": the grid must hold firing points";
    EXPECT_LT(firing, 36) << c.what << ": and silent ones";
    // The polynomial exp moves the last bits, never a written field.
    const Paths fast = BothPaths(*s, m, c.threads, LaneExp::Vector);
    EXPECT_EQ(fast.lanesFile, fast.singleFile) << c.what;
  }
}

// Units in the last place between two doubles of the same sign.
int64_t UlpsApart(double a, double b) {
  const int64_t ia = std::bit_cast<int64_t>(a), ib = std::bit_cast<int64_t>(b);
  return ia > ib ? ia - ib : ib - ia;
}

TEST(MapBatch, ThePolynomialExpIsWithinTwoUnitsInTheLastPlaceOfTheLibrarysAndClampsAlike) {
  // Every argument the clamped exp computes lies in [-20, 20]; the rates of
  // the gates see all of it (exponents of x/k, of -1000 dt/tau).
  int64_t worst = 0;
  double worstAt = 0;
  const int n = 4000000;
  for (int i = 0; i <= n; i += 2) {
    const Double2 x = {-20.0 + 40.0 * i / n, -20.0 + 40.0 * (i + 1) / n};
    const Double2 e = PolyExpClamp(x);
    for (int j = 0; j < 2; ++j) {
      const int64_t d = UlpsApart(e[j], ExpClamp(x[j]));
      if (d > worst) {
        worst = d;
        worstAt = x[j];
      }
    }
  }
  EXPECT_LE(worst, 2) << "at " << worstAt;
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    double x, e;
  } edges[] = {{-20.5, 0.0}, {-inf, 0.0}, {20.5, kExp20}, {inf, kExp20}, {0.0, 1.0}};
  for (const auto& c : edges) EXPECT_EQ(PolyExpClamp(Double2{c.x, c.x})[0], c.e) << c.x;
  EXPECT_TRUE(std::isnan(PolyExpClamp(Double2{nan, 0.0})[0]));
}

TEST(MapBatch, CoversTheSquidAxonOfOneCompartmentInCurrentClamp) {
  struct Case {
    const char* what;
    void (*edit)(NeuronProperties&);
    bool covered;
  };
  const Case cases[] = {
      {"squid axon", [](NeuronProperties&) {}, true},
      {"resurgent Na of the Zastek form", [](NeuronProperties& P) { P.NaR_type = "Zastek"; }, true},
      {"resurgent Na of the Cummins form", [](NeuronProperties& P) { P.NaR_type = "Cummins"; }, false},
      {"soma and dendrite", [](NeuronProperties& P) { P.HH_order = "2-points"; }, false},
      {"threshold model", [](NeuronProperties& P) { P.ThrModel = 1; }, false},
      {"integrate and fire", [](NeuronProperties& P) { P.LIF_model = 1; }, false},
      {"voltage clamp", [](NeuronProperties& P) { P.If_I_V_or_g = 1; }, false},
      {"conductance clamp", [](NeuronProperties& P) { P.If_I_V_or_g = 3; }, false},
      {"Destexhe family", [](NeuronProperties& P) { P.HH_type = "Destexhe"; }, false},
      {"Lyle family", [](NeuronProperties& P) { P.HH_type = "Lyle"; }, false},
      {"Chow family", [](NeuronProperties& P) { P.HH_type = "Chow"; }, false},
  };
  TempDir dir;
  auto s = CalmarSession(dir);
  for (const Case& c : cases) {
    NeuronProperties P = s->NP;
    c.edit(P);
    EXPECT_EQ(MapBatchCovers(P), c.covered) << c.what;
  }
}

TEST(MapBatch, ModelsTheLanesDoNotCoverRunPointByPoint) {
  // Each differs from the covered squid axon in what the lanes would step
  // wrongly: a batched run of them that did not fall back would change the file.
  struct Case {
    const char* what;
    void (*edit)(NeuronProperties&);
  };
  const Case cases[] = {
      {"soma and dendrite", [](NeuronProperties& P) { P.HH_order = "2-points"; }},
      {"resurgent Na of the Cummins form",
       [](NeuronProperties& P) {
         P.NaR_type = "Cummins";
         P.gNaR = 0.5 * P.gNa;
       }},
      {"Destexhe family",
       [](NeuronProperties& P) {
         P.HH_type = "Destexhe";
         SetNrnPars(P);
       }},
  };
  TempDir dir;
  for (const Case& c : cases) {
    auto s = CalmarSession(dir);
    c.edit(s->NP);
    ASSERT_FALSE(MapBatchCovers(s->NP)) << c.what;
    USMapSettings m = Grid6x6();
    m.nue = 3;
    m.nse = 2;
    const Paths p = BothPaths(*s, m, 2);
    EXPECT_EQ(p.lanesFile, p.singleFile) << c.what;
  }
}

}  // namespace
}  // namespace hhlab
