// Cummins channels: the removable singularity of the delayed rectifier, the
// limits of the CaH k gate, the slow KD inactivation, the Na with IfMinf, the
// resurgent Na against its closed-form rates.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/object/channels_cummins.h"
#include "engine/object/neuron.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

using test::ChannelOf;
using test::PresetSession;
using test::RestingNeuron;
using test::StepNeuron;

TEST(CumK, AlphaIsFiniteAndContinuousAtItsSingularVoltage) {
  const double xs = -14.273;
  EXPECT_DOUBLE_EQ(CumKAlpha(xs), 0.01265);
  // The formula evaluated without cancellation.
  auto plain = [](double x) { return 0.001265 * (x + 14.273) / -std::expm1(-(x + 14.273) / 10); };
  for (double d : {1e-9, -1e-9, 1e-6, -1e-6, 1e-3, -1e-3, 1.0, -20.0}) {
    SCOPED_TRACE(d);
    EXPECT_NEAR(CumKAlpha(xs + d), plain(xs + d), 1e-9 * plain(xs + d) + 1e-15);
  }
  const GateRates r = CumKRatesAt(xs);
  EXPECT_TRUE(std::isfinite(r.tau));
  EXPECT_GT(r.tau, 1.0);

  // The channel steps through it.
  auto s = PresetSession("Cummins");
  auto nrn = RestingNeuron(*s);
  nrn->S.V = xs / 1000;
  TChannel& k = ChannelOf(*nrn, kSlotK);
  k.SteadyState();
  EXPECT_TRUE(std::isfinite(k.Current()));
  EXPECT_TRUE(std::isfinite(nrn->S.nn));
}

TEST(CumCaH, SlowGateSteadyValueTendsToOneAndToAFifth) {
  EXPECT_NEAR(CumCaHRatesAt(-150).k.inf, 1.0, 1e-4);
  EXPECT_NEAR(CumCaHRatesAt(100).k.inf, 0.2, 1e-4);
  EXPECT_NEAR(CumCaHRatesAt(1000).k.inf, 0.2, 1e-8);  // clamped exponentials stay finite
  EXPECT_NEAR(CumCaHRatesAt(-1000).k.inf, 1.0, 1e-8);
  // Between the two Boltzmann terms it dips below the plateau.
  EXPECT_LT(CumCaHRatesAt(-20).k.inf, 0.2);
}

TEST(CumKD, InactivationBarelyMovesInTwentyMilliseconds) {
  auto s = PresetSession("Cummins");
  s->NP.gKD = 1;
  auto nrn = RestingNeuron(*s);
  const double y0 = nrn->S.yD;
  const double yInf = CumKDRatesAt(-30).y.inf;
  nrn->S.V = -0.03;
  TChannel& kd = ChannelOf(*nrn, kSlotKD);
  for (int i = 0; i < 400; ++i) kd.Current();  // 20 ms at -30 mV
  // tau_y = 7500 ms: the gate covers 1 - exp(-20/7500) of its way.
  EXPECT_NEAR((nrn->S.yD - y0) / (yInf - y0), 1 - std::exp(-20.0 / 7500), 1e-9);
  EXPECT_LT(std::abs(nrn->S.yD - y0), 0.003);
  // The activation (tau about 5 ms) covers most of its way meanwhile.
  const GateRates x = CumKDRatesAt(-30).x;
  const double x0 = CumKDRatesAt(-64).x.inf;
  EXPECT_NEAR((nrn->S.xD - x0) / (x.inf - x0), 1 - std::exp(-20.0 / x.tau), 1e-9);
}

TEST(CumNa, IfMinfHoldsActivationAtItsSteadyValue) {
  auto s = PresetSession("Cummins");
  s->NP.IfMinf = 1;
  auto nrn = RestingNeuron(*s);
  for (int i = 0; i < 40; ++i) {
    StepNeuron(*s, *nrn, 1, 0.02);
    const CumNaRates r = CumNaRatesAt(nrn->S.Vold * 1000, nrn->P.NaThreshShift);
    ASSERT_DOUBLE_EQ(nrn->S.mm, r.m.inf);
  }
  const CumNaRates r = CumNaRatesAt(nrn->S.Vold * 1000, 0);
  EXPECT_NE(nrn->S.hh, r.h.inf);
  EXPECT_NE(nrn->S.ii, r.i.inf);
}

TEST(CumNaR, CumminsCoefficientsGiveTheClosedFormRates) {
  auto s = PresetSession("Cummins", "1-point", "Cummins");
  // Voltages where no exponential reaches the clamp at e^20.
  for (double u : {-80.0, -40.0, -10.0, 0.0}) {
    SCOPED_TRACE(u);
    const double am = 1.032 / (std::exp((-6.99 - u) / 14.87) + 1);
    const double bm = 5.79 / (std::exp((-130.4 - u) / -22.9) + 1);
    const double ah = 0.06435 / (std::exp((-73.26 - u) / -3.72) + 1);
    const double bh = 0.135 / (std::exp((-10.28 - u) / 9.093) + 1);
    const CumNaRRates r = CumNaRRatesAt(s->NP, u);  // Tr_NaR = 0
    EXPECT_NEAR(r.m.inf, am / (am + bm), 1e-12);
    EXPECT_NEAR(r.m.tau, 1 / (am + bm), 1e-9);
    EXPECT_NEAR(r.h.inf, ah / (ah + bh), 1e-12);
    EXPECT_NEAR(r.h.tau, 1 / (ah + bh), 1e-9);
  }
}

TEST(CumNaR, BlockedByItsOwnFlagAndReversesAtVNaR) {
  auto s = PresetSession("Cummins", "1-point", "Cummins");
  auto nrn = RestingNeuron(*s);
  TChannel& naR = ChannelOf(*nrn, kSlotNaR);
  nrn->S.V = -0.04;
  EXPECT_LT(naR.Current(), 0.0);
  nrn->P.IfBlockNaR = 1;
  EXPECT_EQ(naR.Current(), 0.0);
  nrn->P.IfBlockNaR = 0;
  nrn->S.V = nrn->P.VNaR;
  EXPECT_EQ(naR.Current(), 0.0);
}

}  // namespace
}  // namespace hhlab
