// Kinetics of the procedural engine: rate helpers at their singular points,
// the four-state Na occupancies during a run, and the gates that differ
// between the steady state of a run start and the step. (The rate functions
// shared with the object engine are tested with its channels.)
#include <gtest/gtest.h>

#include <cmath>

#include "engine/object/channels_calmar.h"
#include "engine/object/channels_chow.h"
#include "engine/object/channels_cummins.h"
#include "engine/object/channels_lyle.h"
#include "engine/object/channels_migliore.h"
#include "engine/procedural/kinetics_chow.h"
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

// ---- Four-state Na ---------------------------------------------------------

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
  EXPECT_NEAR(MigliNaIRestInf(u), rest, 1e-12);
  EXPECT_NEAR(MigliNaIRestInf(60), 0.8, 1e-9);
  const GateRates step = MigliNaRatesAt(u, 0).i;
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
    // (PrepareRun's resting-state solver has already taken one step.)
    SetGatesToSteadyState(*s);
    const double rest = s->NV.mm;
    EXPECT_DOUBLE_EQ(rest, ChowNaMRestInf(u, shift)) << shift;
    RunProcedural(*s, 1);
    EXPECT_DOUBLE_EQ(s->NV.mm, ChowNaRatesAt(u, shift).m_inf) << shift;
    if (shift == 0) {
      EXPECT_DOUBLE_EQ(s->NV.mm, rest);
    } else {
      // 2 mV toward depolarisation in the step: less activation at the same voltage.
      EXPECT_LT(s->NV.mm, rest * 0.9);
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
      switch (s->dispatch.family) {
        case Family::Calmar:
        case Family::Destexhe: inf = CalmarNaRates(P, x).m.inf, gate = s->NV.mm; break;
        case Family::Migliore: inf = MigliNaRatesAt(x, P.NaThreshShift).m.inf, gate = s->NV.mm; break;
        case Family::Cummins: inf = CumNaRatesAt(x, P.NaThreshShift).m.inf, gate = s->NV.mm; break;
        case Family::Lyle: inf = LyleNaRRatesAt(x, P.FoverRT).m.inf, gate = s->NV.mmR; break;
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
