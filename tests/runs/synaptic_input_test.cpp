// Synaptic input as (u, s) and as conductances, the conductance noise, and
// the spike reset.
#include <gtest/gtest.h>

#include <cmath>

#include "core/neuron_state.h"
#include "runs/spike_reset.h"
#include "runs/synaptic_input.h"

namespace hhlab {
namespace {

constexpr double kVK = -0.077;  // V, squid-axon potassium reversal

TEST(SynapticInput, ConductancesCarryTheSameCurrentAtEveryVoltage) {
  struct Case {
    double u, s, u0, s0;
  };
  for (const Case& c : {Case{0, 0, 0, 0}, Case{0.05, 0.5, 0, 0}, Case{-0.02, 2.5, 0.01, 0.3}, Case{0.2, 0, 0, 1}}) {
    const Conductances g = ToConductances(c.u, c.s, c.u0, c.s0, kVK);
    // Excitation reverses at 0 V, inhibition at VK.
    for (double V : {-0.09, -0.065, 0.0, 0.03}) {
      // Worked case u=0.05, s=0.5 with u0=s0=0 at V=0: the expected current is 0.05 − 0.5·0.077 =
      // 0.0115, which the two conductances must reproduce within 1e-15.
      const double synaptic = g.gE * (0 - V) + g.gI * (kVK - V);
      EXPECT_NEAR(synaptic, (c.u - c.u0) - (c.s - c.s0) * (V - kVK), 1e-15) << c.u << " " << c.s << " at " << V;
    }
    // Converting back with the same u0, s0 and VK must return the original (u, s), so the two
    // conversions invert each other.
    const UsPair back = ToCurrents(g.gE, g.gI, c.u0, c.s0, kVK);
    EXPECT_NEAR(back.u, c.u, 1e-15);
    EXPECT_NEAR(back.s, c.s, 1e-15);
  }
}

TEST(SynapticInput, OrnsteinUhlenbeckConductancesFluctuateAroundTheirMeansWithTheSetSpread) {
  RandomStream random(11);
  ConductanceNoise g = ConductanceNoiseAt(0.02, 0.6, kVK);  // gE ~ 0.26, gI ~ 0.34
  const NoiseSettings n{5e-5, 0.2, 0.005};
  const double gEMean = g.gEMean;
  double sum = 0, sum2 = 0;
  const int steps = 400000;
  for (int k = 0; k < steps; ++k) {
    NoisyConductances(n, random, g);
    // Checked at every one of the 400000 steps, not only on average: neither conductance may go
    // negative.
    ASSERT_GE(g.gE, 0);
    ASSERT_GE(g.gI, 0);
    sum += g.gE;
    sum2 += g.gE * g.gE;
  }
  // Spread comes from E[g²] − mean², so the long run is what keeps this estimate within 2% of the
  // mean.
  const double mean = sum / steps, sd = std::sqrt(sum2 / steps - mean * mean);
  EXPECT_NEAR(mean, gEMean, 0.03 * gEMean);
  // The expected standard deviation is 0.2 × gEMean, the same 0.2 passed as the second noise
  // setting.
  EXPECT_NEAR(sd, 0.2 * gEMean, 0.02 * gEMean);
}

TEST(SynapticInput, WhiteConductanceNoiseKeepsTheSignOfTheMeanAndIsClipped) {
  RandomStream random(3);
  ConductanceNoise g;
  g.gEMean = g.gEMeanT = -0.1;  // an "excitation" that pulls the other way keeps its sign
  g.gIMean = g.gIMeanT = 0.0;   // no inhibition stays none
  const NoiseSettings n{5e-5, 3.0, 0};
  for (int k = 0; k < 10000; ++k) {
    NoisyConductances(n, random, g);
    // With a spread of 3.0 the draws would often cross zero, so each step has to keep gE at or
    // below 0.
    ASSERT_LE(g.gE, 0);
    ASSERT_GE(g.gE, -1.0 - 1e-12);  // ten times the mean
    // A zero mean gives exactly zero at each step, whatever the spread.
    ASSERT_EQ(g.gI, 0);
  }
}

TEST(SpikeReset, ActsOnlyAfterASpikeOnceTheVoltageFallsBelowItsLevel) {
  SpikeResetSettings r;  // reset at -15 mV, pulse -15 muA/cm^2 down to -70 mV
  double du = 0;
  bool armed = false;

  r.kind = ResetKind::ResetVoltage;
  double V = -0.02;
  ResetAfterSpike(r, kPhaseIdle, V, du, armed);
  EXPECT_EQ(V, -0.02) << "no spike, no reset";
  V = 0.03;
  ResetAfterSpike(r, kPhaseSpike, V, du, armed);
  EXPECT_EQ(V, 0.03) << "armed at the peak, acts below the level";
  V = -0.016;
  ResetAfterSpike(r, kPhaseIdle, V, du, armed);
  // The trace is −0.016, just under the −15 mV level, so the armed reset acts now.
  EXPECT_EQ(V, kResetVoltage);
  V = -0.02;
  ResetAfterSpike(r, kPhaseIdle, V, du, armed);
  EXPECT_EQ(V, -0.02) << "one reset per spike";

  r.kind = ResetKind::CurrentPulse;
  armed = false;
  V = 0.03;
  ResetAfterSpike(r, kPhaseSpike, V, du, armed);
  // At the peak the pulse is only armed; it switches on once V is below −15 mV and stays on until
  // V passes −70 mV.
  EXPECT_EQ(du, 0);
  for (double v : {-0.02, -0.05, -0.069}) {
    V = v;
    ResetAfterSpike(r, kPhaseIdle, V, du, armed);
    EXPECT_DOUBLE_EQ(du, -0.015) << "pulse on at " << v;
  }
  V = -0.0705;
  ResetAfterSpike(r, kPhaseIdle, V, du, armed);
  EXPECT_EQ(du, 0) << "pulse off at Vmin";
  EXPECT_FALSE(armed);
  EXPECT_EQ(V, -0.0705) << "a pulse never moves the voltage itself";

  // This kind never arms, so even a spike phase leaves armed false.
  r.kind = ResetKind::Nothing;
  V = -0.02;
  ResetAfterSpike(r, kPhaseSpike, V, du, armed);
  ResetAfterSpike(r, kPhaseIdle, V, du, armed);
  EXPECT_EQ(V, -0.02);
  EXPECT_FALSE(armed);
}

}  // namespace
}  // namespace hhlab
