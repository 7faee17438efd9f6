// Lyle channels: the four-state Na scheme, the half-activation points and
// slopes of the gated channels, the block and reversal of the persistent Na,
// the H channel's argument, the temperature dependence, the AHP's Euler step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/object/channel_ahp.h"
#include "engine/object/channels_lyle.h"
#include "engine/object/factory.h"
#include "engine/object/neuron.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

using test::ChannelOf;
using test::PresetSession;
using test::RestingNeuron;

double FoverRTAt(double Temp) { return 96485.0 / 8.314 / Temp / 1000.0; }

TEST(LyleNa, SteadyOccupanciesSumToOneAndAStepLeavesThemUnchanged) {
  auto s = PresetSession("Lyle");
  auto nrn = CreateNrn(s->NP, *s);
  auto& na = dynamic_cast<TLyleNa&>(ChannelOf(*nrn, kSlotNa));
  for (double shift : {0.0, 0.002}) {
    for (double V : {-0.09, -0.0657, -0.05, -0.03, 0.0, 0.03}) {
      SCOPED_TRACE("V = " + std::to_string(V) + ", NaThreshShift = " + std::to_string(shift));
      nrn->P.NaThreshShift = shift;
      nrn->S.V = V;
      na.SteadyState();
      const LyleNaOccupancy p = na.Occupancy();
      EXPECT_NEAR(p.P1 + p.P2 + p.P3 + p.P4, 1.0, 1e-12);
      for (double x : {p.P1, p.P2, p.P3, p.P4}) {
        EXPECT_GE(x, -1e-12);
        EXPECT_LE(x, 1 + 1e-12);
      }
      EXPECT_EQ(nrn->S.mm, p.P1);
      EXPECT_EQ(nrn->S.hh, 1.0);
      na.Current();
      const LyleNaOccupancy q = na.Occupancy();
      EXPECT_NEAR(q.P1, p.P1, 1e-12);
      EXPECT_NEAR(q.P2, p.P2, 1e-12);
      EXPECT_NEAR(q.P3, p.P3, 1e-12);
      EXPECT_NEAR(q.P4, p.P4, 1e-12);
    }
  }
}

TEST(LyleNa, StepsRelaxToTheSteadyStateOfANewVoltage) {
  auto s = PresetSession("Lyle");
  auto nrn = CreateNrn(s->NP, *s);
  auto& na = dynamic_cast<TLyleNa&>(ChannelOf(*nrn, kSlotNa));
  nrn->S.V = -0.07;
  na.SteadyState();
  nrn->S.V = -0.045;
  for (int i = 0; i < 40000; ++i) na.Current();  // 2 s at -45 mV, long past the slowest transition
  const LyleNaOccupancy stepped = na.Occupancy();
  na.SteadyState();
  const LyleNaOccupancy steady = na.Occupancy();
  EXPECT_NEAR(stepped.P1, steady.P1, 1e-9);
  EXPECT_NEAR(stepped.P2, steady.P2, 1e-9);
  EXPECT_NEAR(stepped.P3, steady.P3, 1e-9);
  EXPECT_NEAR(stepped.P4, steady.P4, 1e-9);
  EXPECT_GT(steady.P1, 0);
}

TEST(LyleNa, NotYetInitialisedChannelStartsWithNoOpenState) {
  auto s = PresetSession("Lyle");
  auto nrn = CreateNrn(s->NP, *s);
  auto& na = dynamic_cast<TLyleNa&>(ChannelOf(*nrn, kSlotNa));
  nrn->S.V = -0.03;
  EXPECT_EQ(na.Current(), 0.0);
  // The occupancy sits in state 4 and only then starts to drain.
  EXPECT_EQ(na.Occupancy().P4, 1.0);
}

TEST(LyleNa, NaThreshShiftInVoltsShiftsEveryRateByMillivolts) {
  for (double x : {-80.0, -55.0, -30.0}) {
    const LyleNaRates a = LyleNaRatesAt(x, 0.001), b = LyleNaRatesAt(x - 1, 0);
    EXPECT_DOUBLE_EQ(a.r13, b.r13);
    EXPECT_DOUBLE_EQ(a.r14, b.r14);
    EXPECT_DOUBLE_EQ(a.r23, b.r23);
    EXPECT_DOUBLE_EQ(a.r31, b.r31);
    EXPECT_DOUBLE_EQ(a.r34, b.r34);
    EXPECT_DOUBLE_EQ(a.r41, b.r41);
    EXPECT_EQ(a.r12, 3.0);
  }
}

// Each gate at its half-activation voltage: alpha = beta (or the Boltzmann
// centre), so inf = 0.5 and tau takes the value of its formula there; the
// steady value rises with V for activation gates and falls for inactivation.
struct HalfPoint {
  const char* gate;
  std::function<GateRates(double x, double F)> rates;
  double xHalf;   // mV
  double tau;     // ms at xHalf
  bool rising;
};

TEST(LyleGates, HalfActivationPointsTimeConstantsAndSlopes) {
  const double F = FoverRTAt(309);
  const HalfPoint cases[] = {
      {"K n", [](double x, double f) { return LyleKRatesAt(x, f).n; }, -5, 1 / 0.34 + 0.8, true},
      {"K y", [](double x, double f) { return LyleKRatesAt(x, f).y; }, -68, 300, false},
      {"KA n", [](double x, double f) { return LyleKARatesAt(x, f).n; }, -41, 1 / 0.16 + 1, true},
      {"KA l", [](double x, double f) { return LyleKARatesAt(x, f).l; }, -49, 1 / 0.08 + 2, false},
      {"KM n", [](double x, double f) { return LyleKMRatesAt(x, f); }, -45, 1 / 0.006 + 8, true},
      {"KD x", [](double x, double f) { return LyleKDRatesAt(x, f).x; }, -63, 1, true},
      {"KD y", [](double x, double f) { return LyleKDRatesAt(x, f).y; }, -73, 2500, false},
      {"H m", [](double x, double f) { return LyleHRatesAt(x, f); }, -98, 180, false},
      {"NaR m", [](double x, double f) { return LyleNaRRatesAt(x, f).m; }, -34, 5, true},
      {"NaR h", [](double x, double f) { return LyleNaRRatesAt(x, f).h; }, -42.5, 1 / 0.0046, false},
  };
  for (const HalfPoint& c : cases) {
    SCOPED_TRACE(c.gate);
    const GateRates r = c.rates(c.xHalf, F);
    EXPECT_NEAR(r.inf, 0.5, 1e-12);
    EXPECT_NEAR(r.tau, c.tau, 1e-9 * c.tau);
    const double below = c.rates(c.xHalf - 5, F).inf, above = c.rates(c.xHalf + 5, F).inf;
    EXPECT_EQ(above > below, c.rising);
  }
}

TEST(LyleGates, TemperatureScalesTheBoltzmannRatesButNotTheHTimeConstant) {
  const double F297 = FoverRTAt(297), F309 = FoverRTAt(309);
  const double x = -55;
  EXPECT_NE(LyleKRatesAt(x, F297).n.tau, LyleKRatesAt(x, F309).n.tau);
  EXPECT_NE(LyleKARatesAt(x, F297).n.inf, LyleKARatesAt(x, F309).n.inf);
  EXPECT_NE(LyleKMRatesAt(x, F297).tau, LyleKMRatesAt(x, F309).tau);
  EXPECT_NE(LyleHRatesAt(x, F297).inf, LyleHRatesAt(x, F309).inf);
  EXPECT_EQ(LyleHRatesAt(x, F297).tau, LyleHRatesAt(x, F309).tau);

  // The neuron takes F/RT from its own Temp at every initialisation.
  auto s = PresetSession("Lyle");
  auto nrn = RestingNeuron(*s);
  EXPECT_DOUBLE_EQ(nrn->P.FoverRT, F309);
  s->NP.Temp = 297;
  auto cold = RestingNeuron(*s);
  EXPECT_DOUBLE_EQ(cold->P.FoverRT, F297);
  EXPECT_NE(cold->P.VL, nrn->P.VL);
}

TEST(LyleNaR, BlockedWithTheFastNaNotByItsOwnFlagAndReversesAtVNa) {
  auto s = PresetSession("Lyle");
  s->NP.gNaR = 1;
  struct Case {
    int IfBlockNa, IfBlockNaR;
    bool carries;
  };
  for (const Case& c : {Case{1, 0, false}, Case{0, 1, true}, Case{0, 0, true}}) {
    auto nrn = RestingNeuron(*s);
    nrn->P.IfBlockNa = c.IfBlockNa;
    nrn->P.IfBlockNaR = c.IfBlockNaR;
    nrn->S.V = -0.03;
    TChannel& naR = ChannelOf(*nrn, kSlotNaR);
    naR.SteadyState();
    EXPECT_EQ(naR.Current() != 0, c.carries) << c.IfBlockNa << c.IfBlockNaR;
  }
  auto nrn = RestingNeuron(*s);
  TChannel& naR = ChannelOf(*nrn, kSlotNaR);
  nrn->S.V = nrn->P.VNa;
  EXPECT_EQ(naR.Current(), 0.0);
  nrn->S.V = nrn->P.VNaR;  // 31 mV: still 34 mV below the Na reversal
  EXPECT_LT(naR.Current(), 0.0);
}

TEST(LyleH, FractionReadsItsSecondArgument) {
  auto s = PresetSession("Lyle");
  auto nrn = RestingNeuron(*s);
  TChannel& h = ChannelOf(*nrn, kSlotH);
  EXPECT_EQ(h.Fraction(0.7, 0, 0), 0.0);
  EXPECT_EQ(h.Fraction(0, 0.7, 0), 0.7);
  nrn->P.IfBlockH = 1;
  EXPECT_EQ(h.Fraction(0, 0.7, 0), 0.0);
  nrn->P.IfBlockH = 0;
  // The current follows mH.
  nrn->S.V = -0.09;
  nrn->S.mH = 0.3;
  const double I = h.Current();
  EXPECT_DOUBLE_EQ(I, nrn->S.mH * nrn->P.gH * (-0.09 - nrn->P.VH));
  EXPECT_LT(I, 0.0);  // inward at -90 mV, reversal -17 mV
}

TEST(AHP, ForwardEulerOvershootsWhenTheStepExceedsTau) {
  auto s = PresetSession("Lyle");
  auto nrn = RestingNeuron(*s);
  s->SetDt(0.001);  // 1 ms
  const GateRates r = AHPRates(100);
  ASSERT_LT(r.tau, 1.0);  // at +100 mV tau is about 0.7 ms
  nrn->S.V = 0.1;
  nrn->S.wAHP = 0;
  ChannelOf(*nrn, kSlotAHP).Current();
  EXPECT_GT(nrn->S.wAHP, r.inf);
  EXPECT_NEAR(nrn->S.wAHP, 1.0 / r.tau * r.inf, 1e-12);
  // The exponential update of the other gates never passes its target.
  double g = 0;
  Relax(g, 0.001, r);
  EXPECT_LT(g, r.inf);
}

}  // namespace
}  // namespace hhlab
