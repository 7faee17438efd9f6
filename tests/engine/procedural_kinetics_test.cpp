// Kinetics of the procedural engine: rate helpers at their singular points,
// time-constant floors, the four-state Na scheme, and the gates that differ
// between the steady state of a run start and the step.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/procedural/four_state_na.h"
#include "engine/procedural/kinetics_chow.h"
#include "engine/procedural/kinetics_cummins.h"
#include "engine/procedural/kinetics_generic.h"
#include "engine/procedural/kinetics_lyle.h"
#include "engine/procedural/kinetics_migliore.h"
#include "engine/procedural/prepare_run.h"
#include "engine/procedural/rate_helpers.h"
#include "engine/procedural/steady_state.h"
#include "engine/procedural/step.h"
#include "support/procedural_run.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

using test::PreparedSession;
using test::PresetSession;
using test::RunProcedural;

TEST(ProceduralRates, VtrapTakesItsLimitAtZero) {
  EXPECT_DOUBLE_EQ(Vtrap(10, 0), 10);
  EXPECT_DOUBLE_EQ(Vtrap(-7.2, 0), -7.2);
  // x/(e^(x/a) - 1) = a (1 - x/(2a) + x^2/(12 a^2) - ...): the guarded
  // branch and the plain formula meet smoothly on both sides of the switch.
  for (double x : {1e-6, 9e-6, 1.1e-5, 1e-3, -1e-3}) {
    const double series = 10 * (1 - x / 20 + x * x / 1200);
    EXPECT_NEAR(Vtrap(10, x), series, 1e-8) << x;  // the plain formula cancels near the switch
  }
}

TEST(ProceduralRates, RateFormsByCode) {
  EXPECT_DOUBLE_EQ(RateA(0, 18, -9), std::exp(-0.5));
  EXPECT_DOUBLE_EQ(RateA(-1, 10, 5), 5 / (std::exp(0.5) + 1));
  EXPECT_DOUBLE_EQ(RateA(1, 10, 0), 10);
  EXPECT_DOUBLE_EQ(RateB(-1, 10, 30), 1 / (std::exp(3.0) + 1));
  EXPECT_DOUBLE_EQ(RateB(0, 5, 0), 1);
}

TEST(ProceduralRates, CumminsKAlphaIsFiniteAtItsSingularVoltage) {
  const double u0 = -14.273;
  const GateRates at = CumK(u0);
  ASSERT_TRUE(std::isfinite(at.tau));
  // Limit of 0.001265 y / (1 - exp(-y/10)) at y = 0 is 0.01265.
  const double beta = 0.125 * std::exp(-(u0 + 55) / 2.5);
  EXPECT_NEAR(at.tau, 1 / (0.01265 + beta) + 1, 1e-9);
  EXPECT_NEAR(CumK(u0 + 1e-4).tau, at.tau, 1e-3);
  EXPECT_NEAR(CumK(u0 - 1e-4).tau, at.tau, 1e-3);
}

TEST(ProceduralRates, MiglioreTimeConstantsNeverFallBelowTheirFloors) {
  for (double u = -120; u <= 60; u += 0.5) {
    EXPECT_GE(MigliNaM(u).tau, 0.02) << u;
    EXPECT_GE(MigliNaH(u).tau, 0.5) << u;
    EXPECT_GE(MigliNaI(u, kMigliIiStepFloor).tau, 10) << u;
    EXPECT_GE(MigliK(u).tau, 2) << u;
    EXPECT_GE(MigliKAActivation(u).tau, 0.1) << u;
    EXPECT_GE(MigliKAInactivation(u).tau, 2) << u;
  }
  EXPECT_NEAR(MigliNaI(40, kMigliIiStepFloor).inf, 0.5, 1e-6);
  EXPECT_NEAR(MigliNaI(40, kMigliIiRestFloor).inf, 0.8, 1e-6);
  EXPECT_NEAR(MigliNaI(-120, kMigliIiStepFloor).inf, 1, 1e-6);
}

TEST(ProceduralRates, CumminsCaHSecondInactivationLevels) {
  EXPECT_NEAR(CumCaHSecond(60).inf, 0.2, 1e-3);
  EXPECT_NEAR(CumCaHSecond(-120).inf, 1, 1e-3);
}

// ---- Four-state Na ---------------------------------------------------------

TEST(FourStateNa, SteadyStateBalancesEveryFlux) {
  for (double u : {-90.0, -65.7, -50.0, -30.0, 0.0, 30.0}) {
    const NaRateMatrix K = FourStateNaRates(u, 0);
    NaOccupancies P = FourStateNaSteadyState(K);
    double sum = 0;
    for (double p : P) {
      EXPECT_GE(p, -1e-15) << u;
      sum += p;
    }
    EXPECT_NEAR(sum, 1, 1e-12) << u;
    const NaOccupancies before = P;
    StepFourStateNa(P, K, 0.05);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(P[k], before[k], 1e-12) << u << " state " << k;
  }
}

TEST(FourStateNa, ShiftMovesEveryTransitionRate) {
  const NaRateMatrix a = FourStateNaRates(-50, 0);
  const NaRateMatrix b = FourStateNaRates(-49, 1);  // NaThreshShift = 0.001 V
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(a[i][j], b[i][j], 1e-12 * (1 + std::abs(a[i][j])));
  EXPECT_DOUBLE_EQ(a[0][1], 3);
  EXPECT_EQ(a[1][0], 0);
}

TEST(FourStateNa, OccupanciesStaySummedToOneWhileFiring) {
  auto s = PreparedSession("Lyle");
  s->run.uu = 0.003;  // mA/cm^2: repetitive firing
  int spikes = 0;
  for (int i = 0; i < 10000; ++i) {
    spikes += static_cast<int>(RunProcedural(*s, 1).size());
    const auto& P = s->proc.NaStates;
    ASSERT_NEAR(P[0] + P[1] + P[2] + P[3], 1, 1e-12) << "step " << i;
    for (double p : P) ASSERT_GT(p, -1e-9);
    ASSERT_EQ(s->NV.mm, P[0]);
    ASSERT_EQ(s->NV.hh, 1);
  }
  EXPECT_GE(spikes, 3);
}

// ---- Steady state of a run start against the step --------------------------

// Holds V at the resting potential: voltage clamp with a command window that
// never opens.
void HoldAtRest(Session& s) {
  s.NP.If_I_V_or_g = 1;
  s.run.t_IindShift = 1e6;
  s.run.t_Iind = 0;
}

TEST(ProceduralSteadyState, MiglioreSlowInactivationRelaxesFromTheRestLevelToTheStepLevel) {
  auto s = PresetSession("Migliore");
  s->NP.Vrest = -0.04;  // depolarised, where the two levels differ most (Vrest is fixed)
  PrepareRun(*s);
  HoldAtRest(*s);
  const double u = -40;
  const double e = std::exp((u + 58) / 2);
  const double rest = (1 + 0.8 * e) / (1 + e);
  const GateRates step = MigliNaI(u, kMigliIiStepFloor);
  EXPECT_NEAR(step.inf, (1 + 0.5 * e) / (1 + e), 1e-12);
  EXPECT_DOUBLE_EQ(step.tau, 10);  // the floor at -40 mV
  // The resting-state solver has taken one step of the currents from the 0.8 level.
  const double decay = std::exp(-1000 * s->run.dt / step.tau);
  EXPECT_NEAR(s->NV.ii, step.inf + (rest - step.inf) * decay, 1e-12);

  // Exponential Euler is exact at a held voltage.
  const double ii0 = s->NV.ii;
  const int n = 400;  // 20 ms = two time constants
  RunProcedural(*s, n);
  const double expected = step.inf + (ii0 - step.inf) * std::pow(decay, n);
  EXPECT_NEAR(s->NV.ii, expected, 1e-12);
  RunProcedural(*s, 4000);
  EXPECT_NEAR(s->NV.ii, 0.5, 1e-3);
}

TEST(ProceduralSteadyState, ChowActivationShiftIsMillivoltsAtStartAndVoltsInTheStep) {
  for (double shift : {0.0, 0.002}) {
    auto s = PresetSession("Chow");
    s->NP.NaThreshShift = shift;
    PrepareRun(*s);
    HoldAtRest(*s);
    const double u = s->NP.Vrest * 1000;
    SetGatesToSteadyState(*s);
    EXPECT_DOUBLE_EQ(s->NV.mm, ChowNaMInf(u, shift)) << shift;
    RunProcedural(*s, 1);
    EXPECT_DOUBLE_EQ(s->NV.mm, ChowNaMInf(u, 1000 * shift)) << shift;
    if (shift == 0) {
      EXPECT_DOUBLE_EQ(s->NV.mm, ChowNaMInf(u, 0));
    } else {
      // 2 mV toward depolarisation: less activation at the same voltage.
      EXPECT_LT(s->NV.mm, ChowNaMInf(u, shift) * 0.9);
    }
  }
}

TEST(ProceduralSteadyState, CalmarGatesAtTheSquidRestMatchHodgkinHuxley) {
  auto s = PresetSession("Calmar");
  s->NP.IfSet_VL_or_Vrest = 2;  // keep Vrest = -60 mV (u = 0)
  PrepareRun(*s);
  EXPECT_NEAR(s->NV.mm, 0.0529, 5e-5);
  EXPECT_NEAR(s->NV.hh, 0.596, 5e-4);
  EXPECT_NEAR(s->NV.nn, 0.3177, 5e-4);
  // tau = 1/(alpha + beta) of the squid Na gates at u = 0.
  const double am = 0.1 * 25 / (std::exp(2.5) - 1), bm = 4;
  const double ah = 0.07, bh = 1 / (std::exp(3.0) + 1);
  EXPECT_NEAR(s->proc.tau_mm, 1 / (am + bm), 1e-12);
  EXPECT_NEAR(s->proc.tau_hh, 1 / (ah + bh), 1e-12);
}

// With IfMinf = 1 the Na activation (Lyle: the slow Na activation) is at its
// steady state at the step's starting voltage after every step.
TEST(ProceduralSteadyState, IfMinfHoldsActivationAtSteadyState) {
  struct Case {
    const char* family;
    double uu;  // mA/cm^2, enough to fire
  };
  for (const Case& c : {Case{"Calmar", 0.02}, Case{"Destexhe", 0.01}, Case{"Migliore", 0.01},
                        Case{"Cummins", 0.01}, Case{"Lyle", 0.003}}) {
    auto s = PresetSession(c.family);
    s->NP.IfMinf = 1;
    if (std::string(c.family) == "Lyle") s->NP.gNaR = 0.05;
    PrepareRun(*s);
    s->run.uu = c.uu;
    double maxMove = 0;
    for (int i = 0; i < 4000; ++i) {
      RunProcedural(*s, 1);
      const NeuronProperties& P = s->NP;
      const double x = s->NV.Vold * 1000;
      double inf = 0, gate = 0;
      switch (s->proc.dispatch.family) {
        case Family::Calmar:
        case Family::Destexhe: inf = CalmarNaRates(P, x).m.inf, gate = s->NV.mm; break;
        case Family::Migliore: inf = MigliNaM(x - P.NaThreshShift).inf, gate = s->NV.mm; break;
        case Family::Cummins: inf = CumNaM(x - P.NaThreshShift).inf, gate = s->NV.mm; break;
        case Family::Lyle: inf = LyleNaRActivation(x, P.FoverRT).inf, gate = s->NV.mmR; break;
        default: FAIL();
      }
      ASSERT_DOUBLE_EQ(gate, inf) << c.family << " step " << i;
      maxMove = std::max(maxMove, std::abs(s->NV.V - P.Vrest));
    }
    EXPECT_GT(maxMove, 0.02) << c.family;  // the voltage did move through the gate's range
  }
}

}  // namespace
}  // namespace hhlab
