// The squid-axon neuron of the object engine: kinetics, resting state,
// repetitive firing and convergence in dt.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/object/channels_calmar.h"
#include "engine/object/factory.h"
#include "engine/object/neuron.h"
#include "engine/object/presets.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

using test::PresetSession;
using test::RestingNeuron;
using test::StepNeuron;

TEST(CalmarKinetics, SteadyGatesAtRestMatchHodgkinHuxley) {
  auto s = PresetSession("Calmar");
  // u = 0 at V = -60 mV.
  const TwoGateRates na = CalmarNaRates(s->NP, -60);
  EXPECT_NEAR(na.m.inf, 0.0529, 5e-5);
  EXPECT_NEAR(na.h.inf, 0.596, 5e-4);
  EXPECT_NEAR(CalmarKRates(s->NP, -60).inf, 0.3177, 5e-4);
  // The removable singularity of alpha_m at u = 25 mV is finite and continuous.
  const double at = CalmarNaRates(s->NP, -35).m.inf;
  const double near = CalmarNaRates(s->NP, -35 + 1e-4).m.inf;
  EXPECT_TRUE(std::isfinite(at));
  EXPECT_NEAR(at, near, 1e-4);
}

TEST(CalmarKinetics, NaThreshShiftMovesActivationOnly) {
  auto s = PresetSession("Calmar");
  NeuronProperties shifted = s->NP;
  shifted.NaThreshShift = 5;
  const TwoGateRates a = CalmarNaRates(s->NP, -50);
  const TwoGateRates b = CalmarNaRates(shifted, -45);
  EXPECT_DOUBLE_EQ(a.m.inf, b.m.inf);
  EXPECT_DOUBLE_EQ(a.m.tau, b.m.tau);
  EXPECT_DOUBLE_EQ(CalmarNaRates(shifted, -50).h.inf, a.h.inf);
}

TEST(CalmarNeuron, RestsWhereTheSolverPutsIt) {
  auto s = PresetSession("Calmar");
  auto nrn = RestingNeuron(*s);
  const double Vrest = nrn->P.Vrest;
  EXPECT_NEAR(Vrest, -0.06, 0.002);  // the squid axon rests near -60 mV
  EXPECT_DOUBLE_EQ(nrn->S.V, Vrest);
  StepNeuron(*s, *nrn, 2000, 0);  // 100 ms without input
  EXPECT_NEAR(nrn->S.V, Vrest, 1e-6);
}

TEST(CalmarNeuron, FiresRepetitivelyUnderSustainedCurrent) {
  auto s = PresetSession("Calmar");
  auto nrn = RestingNeuron(*s);
  // 20 uA/cm^2 for 200 ms. With VNa = 50 mV and VK = -77 mV (10 mV closer
  // together than in the 1952 axon) an independent RK4 integration of the same
  // equations gives 17 spikes, about 85 Hz; 10 uA/cm^2 gives only a few.
  const auto spikes = StepNeuron(*s, *nrn, 4000, 0.02);
  ASSERT_GE(spikes.size(), 16u);
  ASSERT_LE(spikes.size(), 18u);
  const double isi = spikes.back() - spikes[spikes.size() - 2];
  EXPECT_GT(1 / isi, 75);
  EXPECT_LT(1 / isi, 95);
}

TEST(CalmarNeuron, HalvingDtConverges) {
  auto spikesAt = [](double dt) {
    auto s = PresetSession("Calmar");
    s->SetDt(dt);
    auto nrn = RestingNeuron(*s);
    return StepNeuron(*s, *nrn, static_cast<int>(std::lround(0.1 / dt)), 0.02);
  };
  const auto a = spikesAt(2e-5), b = spikesAt(1e-5), c = spikesAt(5e-6);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(b.size(), c.size());
  ASSERT_GE(a.size(), 3u);
  double dAB = 0, dBC = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    dAB = std::max(dAB, std::abs(a[i] - b[i]));
    dBC = std::max(dBC, std::abs(b[i] - c[i]));
  }
  EXPECT_LT(dBC, dAB);
  EXPECT_LT(dBC, 2e-4);
}

TEST(CalmarNeuron, IfMinfHoldsActivationAtSteadyState) {
  auto s = PresetSession("Calmar");
  s->NP.IfMinf = 1;
  auto nrn = RestingNeuron(*s);
  StepNeuron(*s, *nrn, 40, 0.02);
  // m is m_inf of the voltage at the start of the last step; h relaxes.
  EXPECT_DOUBLE_EQ(nrn->S.mm, CalmarNaRates(nrn->P, nrn->S.Vold * 1000).m.inf);
  EXPECT_NE(nrn->S.hh, CalmarNaRates(nrn->P, nrn->S.Vold * 1000).h.inf);
}

TEST(CalmarNeuron, BlockedNaCarriesNoCurrentButGatesMove) {
  auto s = PresetSession("Calmar");
  s->NP.IfBlockNa = 1;
  auto nrn = RestingNeuron(*s);
  auto& cb = static_cast<TCondBasedNrn&>(*nrn);
  const double m0 = nrn->S.mm;
  nrn->S.V = -0.03;
  EXPECT_EQ(cb.Channel(kSlotNa).Current(), 0.0);
  EXPECT_NE(nrn->S.mm, m0);
  EXPECT_TRUE(StepNeuron(*s, *nrn, 2000, 0.02).empty());
}

TEST(CalmarNeuron, VoltageClampHoldsTheCommand) {
  auto s = PresetSession("Calmar");
  s->NP.If_I_V_or_g = 1;
  auto nrn = RestingNeuron(*s);
  for (int i = 1; i <= 100; ++i) {
    s->run.t = i * s->dt();
    nrn->Step(0, 0, 0, 0, 0, 0, -0.02);
    EXPECT_DOUBLE_EQ(nrn->S.V, -0.02);
  }
  // After the step to -20 mV the Na current flows inward: a negative PSC.
  EXPECT_NE(nrn->S.dVdt, 0.0);
}

TEST(CalmarNeuron, UnknownOrderLeavesVoltageStill) {
  auto s = PresetSession("Calmar", "3-points");
  auto nrn = RestingNeuron(*s);
  const double V = nrn->S.V;
  StepNeuron(*s, *nrn, 10, 0.05);
  EXPECT_EQ(nrn->S.V, V);
  EXPECT_EQ(nrn->S.dVdt, 0.0);
}

TEST(CalmarNeuron, TwoPointsAtRestStaysAtRest) {
  auto s = PresetSession("Calmar", "2-points");
  auto nrn = RestingNeuron(*s);
  const double Vrest = nrn->P.Vrest;
  StepNeuron(*s, *nrn, 4000, 0);
  EXPECT_NEAR(nrn->S.V, Vrest, 1e-6);
  EXPECT_NEAR(nrn->S.VatE, Vrest, 1e-6);
}

TEST(CalmarNeuron, CopyOfParametersIgnoresLaterEdits) {
  auto s = PresetSession("Calmar");
  auto nrn = CreateNrn(s->NP, *s);
  s->NP.gNa = 0;
  EXPECT_EQ(nrn->P.gNa, 120);
}

}  // namespace
}  // namespace hhlab
