// Destexhe, Kepecs-Wang, Migliore and Chow channels: removable singularities,
// time-constant floors, the double Na block of Chow, the Ca independence of
// the KCa slot filler; and the units in which each family's Na reads
// NaThreshShift.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/object/channels_chow.h"
#include "engine/object/channels_destexhe.h"
#include "engine/object/channels_migliore.h"
#include "engine/object/neuron.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

using test::ChannelOf;
using test::PresetSession;
using test::RestingNeuron;

TEST(DestexheKM, BothRatesTakeTheirLimitAtMinusThirty) {
  EXPECT_DOUBLE_EQ(DestexheKMAlpha(-30), 0.0009);
  EXPECT_DOUBLE_EQ(DestexheKMBeta(-30), 0.0009);
  const GateRates r = DestexheKMRatesAt(-30);
  EXPECT_DOUBLE_EQ(r.inf, 0.5);
  EXPECT_DOUBLE_EQ(r.tau, 1 / 0.0018);
  // Continuous through it.
  for (double d : {1e-7, -1e-7, 1e-3, -1e-3}) {
    EXPECT_NEAR(DestexheKMAlpha(-30 + d), 0.0009, 1e-7);
    EXPECT_NEAR(DestexheKMBeta(-30 + d), 0.0009, 1e-7);
  }
}

TEST(DestexheK, SingularityAtFifteenMillivoltsIsFinite) {
  const GateRates at = DestexheKRatesAt(15), near = DestexheKRatesAt(15 + 1e-5);
  EXPECT_TRUE(std::isfinite(at.inf));
  EXPECT_NEAR(at.inf, near.inf, 1e-6);
  EXPECT_NEAR(at.tau, near.tau, 1e-5);
}

TEST(KepecsKCa, CurrentDoesNotDependOnCa) {
  auto s = PresetSession("Destexhe");
  s->NP.gKCa = 1;
  auto nrn = RestingNeuron(*s);
  TChannel& kca = ChannelOf(*nrn, kSlotKCa);
  nrn->S.V = -0.03;
  const double start = nrn->S.nKCa;
  double first = 0;
  for (double Ca : {0.0, 0.00024, 0.01, 1.0}) {
    nrn->S.Ca = Ca;
    nrn->S.nKCa = start;
    const double I = kca.Current();
    if (Ca == 0) first = I;
    EXPECT_EQ(I, first);
  }
  EXPECT_GT(first, 0.0);  // outward at -30 mV
}

TEST(DestexheCaT, WindowCurrentIsInwardTowardTheCaReversal) {
  auto s = PresetSession("Destexhe");
  s->NP.gCaT = 1;
  auto nrn = RestingNeuron(*s);
  TChannel& caT = ChannelOf(*nrn, kSlotCaT);
  nrn->S.V = -0.06;
  caT.SteadyState();
  EXPECT_LT(caT.Current(), 0.0);
  nrn->S.V = kVCa;
  EXPECT_EQ(caT.Current(), 0.0);
}

TEST(MigliNa, TimeConstantsKeepTheirFloors) {
  double iLast = 1;
  for (double x = -120; x <= 100; x += 0.5) {
    const MigliNaRates r = MigliNaRatesAt(x, 0);
    ASSERT_GE(r.m.tau, 0.02) << x;
    ASSERT_GE(r.h.tau, 0.5) << x;
    ASSERT_GE(r.i.tau, 10.0) << x;
    ASSERT_LE(r.i.inf, iLast) << x;  // slow inactivation deepens with V ...
    iLast = r.i.inf;
    ASSERT_GE(r.i.inf, 0.5) << x;  // ... but never closes more than half
  }
  // Strong depolarisation reaches the floors and the half-open limit.
  const MigliNaRates r = MigliNaRatesAt(60, 0);
  EXPECT_EQ(r.m.tau, 0.02);
  EXPECT_EQ(r.h.tau, 0.5);
  EXPECT_EQ(r.i.tau, 10.0);
  EXPECT_NEAR(r.i.inf, 0.5, 1e-8);
  // The removable singularities of activation (-30 mV) and inactivation (-45 mV).
  for (double x : {-30.0, -45.0}) {
    const MigliNaRates at = MigliNaRatesAt(x, 0), near = MigliNaRatesAt(x + 1e-5, 0);
    EXPECT_NEAR(at.m.inf, near.m.inf, 1e-5);
    EXPECT_NEAR(at.h.tau, near.h.tau, 1e-4);
  }
}

TEST(MigliK, TimeConstantNeverBelowTwoMilliseconds) {
  for (double x = -120; x <= 100; x += 0.5) ASSERT_GE(MigliKRatesAt(x).tau, 2.0) << x;
  EXPECT_EQ(MigliKRatesAt(60).tau, 2.0);
  EXPECT_DOUBLE_EQ(MigliKRatesAt(13).inf, 0.5);
}

TEST(ChowNa, BlockedCurrentIsZeroWhileGatesMove) {
  auto s = PresetSession("Chow");
  auto nrn = RestingNeuron(*s);
  TChannel& na = ChannelOf(*nrn, kSlotNa);
  nrn->S.V = -0.03;
  const double h0 = nrn->S.hh;
  const double open = na.Current();
  EXPECT_LT(open, 0.0);
  nrn->P.IfBlockNa = 1;
  nrn->S.hh = h0;
  EXPECT_EQ(na.Current(), 0.0);
  EXPECT_NE(nrn->S.hh, h0);
  EXPECT_EQ(nrn->S.mm, ChowNaRatesAt(-30, 0).m_inf);  // activation is instantaneous
  EXPECT_EQ(na.Fraction(0.5, 0.5, 0), 0.0);
}

// Na activation moved by NaThreshShift, seen through each family's channel:
// at V + d with the shift the activation (mm) equals that at V without it,
// while the inactivation (hh) does not move. Lyle and Chow read the shift in V,
// Migliore and Cummins (and Calmar) in mV.
struct ShiftCase {
  const char* family;
  double NaThreshShift;
  double mV;  // resulting shift
};

TEST(NaThreshShift, EachFamilyReadsItInItsOwnUnit) {
  const ShiftCase cases[] = {
      {"Chow", 0.002, 2}, {"Lyle", 0.001, 1},   {"Migliore", 2, 2},
      {"Cummins", 2, 2},  {"Calmar", 2, 2},     {"Destexhe", 2, 2},
  };
  for (const ShiftCase& c : cases) {
    SCOPED_TRACE(c.family);
    auto s = PresetSession(c.family);
    auto nrn = RestingNeuron(*s);
    TChannel& na = ChannelOf(*nrn, kSlotNa);
    for (double V : {-0.07, -0.05, -0.035}) {
      nrn->P.NaThreshShift = 0;
      nrn->S.V = V;
      na.SteadyState();
      const double m0 = nrn->S.mm, h0 = nrn->S.hh;
      nrn->P.NaThreshShift = c.NaThreshShift;
      nrn->S.V = V + c.mV / 1000;
      na.SteadyState();
      EXPECT_NEAR(nrn->S.mm, m0, 1e-9 * m0 + 1e-15) << V;
      nrn->S.V = V;
      na.SteadyState();
      EXPECT_EQ(nrn->S.hh, h0) << V;  // Lyle's hh is always 1
      EXPECT_NE(nrn->S.mm, m0) << V;
    }
  }
}

}  // namespace
}  // namespace hhlab
