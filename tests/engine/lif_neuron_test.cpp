// The leaky integrate-and-fire neuron against its closed-form interval, its
// reset and refractory period, the "no spike yet" test on |tSpike|, and the
// conductance input.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/object/factory.h"
#include "engine/object/lif_neuron.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

// A LIF neuron resting at -64 mV, tau = Cm/gL = 21 ms, threshold fixed 15 mV
// above rest, reset to rest, 3 ms refractory, dt = 0.01 ms.
std::unique_ptr<Session> LifSession() {
  auto s = test::PresetSession("Passive");
  s->NP.LIF_model = 1;
  s->NP.VL = s->NP.Vrest;
  s->NP.FixThr = 0.015;
  s->NP.tau_abs = 0.003;
  s->SetDt(1e-5);
  return s;
}

// Steps with injected current I; returns the times of the steps that registered a spike.
std::vector<double> StepLif(Session& s, TNeuron& nrn, int n, double I) {
  std::vector<double> spikes;
  for (int i = 0; i < n; ++i) {
    ++s.run.iStep;
    s.run.t = s.run.iStep * s.run.dt;
    nrn.Step(0, 0, 0, 0, 0, I, 0);
    if (nrn.S.phase == kPhaseSpike) spikes.push_back(s.run.t);
  }
  return spikes;
}

TEST(LifNeuron, InitSetsOnlyVoltageAndPhase) {
  auto s = LifSession();
  auto nrn = test::RestingNeuron(*s);
  EXPECT_EQ(nrn->S.V, -0.064);
  EXPECT_EQ(nrn->S.tSpike, 0.0);  // creation value, not -888
  StepLif(*s, *nrn, 2000, 0.005);
  const double last = nrn->S.tSpike;
  ASSERT_GT(last, 0.0);
  nrn->Init();
  EXPECT_EQ(nrn->S.tSpike, last);
  EXPECT_EQ(nrn->S.phase, kPhaseIdle);
}

TEST(LifNeuron, IntervalsMatchTheClosedForm) {
  auto s = LifSession();
  auto nrn = test::RestingNeuron(*s);
  const NeuronProperties& P = nrn->P;
  const double I = 0.005;
  const double tau = P.Cm / P.gL;
  const double Vinf = P.VL + I / P.gL;
  const double Vth = P.Vrest + P.FixThr;
  const double tCross = tau * std::log((Vinf - P.Vreset) / (Vinf - Vth));  // about 3.24 ms
  const auto spikes = StepLif(*s, *nrn, 10000, I);  // 100 ms
  ASSERT_GE(spikes.size(), 10u);
  const double tol = 3 * s->dt();
  EXPECT_NEAR(spikes[0], tCross, tol);
  for (size_t k = 1; k < spikes.size(); ++k)
    EXPECT_NEAR(spikes[k] - spikes[k - 1], P.tau_abs + tCross, tol) << k;
}

TEST(LifNeuron, ResetsAndHoldsTheResetVoltageForTheRefractoryPeriod) {
  auto s = LifSession();
  auto nrn = test::RestingNeuron(*s);
  const NeuronProperties& P = nrn->P;
  const double I = 0.005;
  ASSERT_EQ(StepLif(*s, *nrn, 100, I).size(), 0u);  // 1 ms: the first spike comes after 3.2 ms
  double before = nrn->S.V;
  while (nrn->S.phase != kPhaseSpike) {
    before = nrn->S.V;
    StepLif(*s, *nrn, 1, I);
    ASSERT_LT(s->t(), 0.1);
  }
  // Registered in the step where V started above threshold, and reset in it.
  EXPECT_GT(before, P.Vrest + P.FixThr);
  EXPECT_EQ(nrn->S.tSpike, s->t());
  EXPECT_EQ(nrn->S.V, P.Vreset);
  const double tSpike = nrn->S.tSpike;
  int held = 0;
  // Every step that ends inside tau_abs (half a step of margin against rounding).
  while (s->t() + s->dt() < tSpike + P.tau_abs - s->dt() / 2) {
    StepLif(*s, *nrn, 1, I);
    ++held;
    EXPECT_EQ(nrn->S.V, P.Vreset);
    EXPECT_EQ(nrn->S.dVdt, 0.0);
    EXPECT_EQ(nrn->S.VT, 0.1);  // not rising: no threshold within reach
    EXPECT_EQ(nrn->S.phase, kPhaseIdle);
  }
  EXPECT_GE(held, 298);
  StepLif(*s, *nrn, 2, I);
  EXPECT_GT(nrn->S.V, P.Vreset);
  EXPECT_EQ(nrn->S.VT, P.FixThr);  // rising again: the fixed threshold
}

TEST(LifNeuron, SpikesInTheFirstMillisecondHaveNoRefractoryPeriod) {
  // |tSpike| < 1 ms stands for "no spike yet": under a strong current the
  // neuron fires every few steps until a spike falls after 1 ms.
  auto s = LifSession();
  auto nrn = test::RestingNeuron(*s);
  const auto spikes = StepLif(*s, *nrn, 1000, 1.0);  // 10 ms at 1 mA/cm^2
  ASSERT_GE(spikes.size(), 3u);
  ASSERT_LT(spikes[1], 0.001);
  EXPECT_LT(spikes[1] - spikes[0], nrn->P.tau_abs);
  for (size_t k = 1; k < spikes.size(); ++k) {
    if (spikes[k - 1] >= 0.001) {
      EXPECT_GE(spikes[k] - spikes[k - 1], nrn->P.tau_abs) << k;
    }
  }
}

TEST(LifNeuron, ConductanceInputPullsTowardItsReversal) {
  auto s = LifSession();
  s->NP.FixThr = 1;  // never fires
  auto nrn = test::RestingNeuron(*s);
  const double g = nrn->P.gL;
  for (int i = 1; i <= 30000; ++i) {  // 300 ms, about 28 time constants of the doubled conductance
    s->run.t = i * s->dt();
    nrn->Step(0, g, 0, 0, 0, 0, 0);
  }
  EXPECT_NEAR(nrn->S.V, (nrn->P.VL - 0.07) / 2, 1e-9);
  EXPECT_NEAR(nrn->S.PSC, 0.0, 1e-6);  // no net current at equilibrium
}

}  // namespace
}  // namespace hhlab
