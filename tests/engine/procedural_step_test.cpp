// The procedural membrane step: rest, passive relaxation, repetitive firing,
// voltage clamp, two compartments, blocks, the conductance sum and a
// one-second run of every family without NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/procedural/conductance_sum.h"
#include "engine/procedural/prepare_run.h"
#include "engine/procedural/step.h"
#include "support/procedural_run.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

using test::PreparedSession;
using test::PresetSession;
using test::RunProcedural;

// Every double of the state record.
std::vector<double> AllFields(const NeuronState& S) {
  return {S.V,   S.gSum, S.Ca,   S.Vold, S.Isum, S.PSC,  S.Iden, S.Isom, S.Iden_old, S.Isom_old,
          S.VatE, S.dVdt, S.d2Vdt2, S.VT, S.tSpike, S.mmR, S.hhR, S.mm,  S.nn,  S.hh,
          S.ii,  S.yK,   S.nM,   S.nA,   S.lA,   S.mH,   S.mCaH, S.hCaH, S.kCaH, S.nKCa,
          S.wAHP, S.mCaT, S.hCaT, S.mBst, S.mNaP, S.xD,  S.yD};
}

std::vector<double> AllCurrents(const ProceduralState& p) {
  return {p.INaR, p.INA, p.IK, p.IKM, p.IKA, p.IKD, p.ICaH, p.ICaT, p.IKCa, p.IH, p.IAHP, p.IBst, p.INaP};
}

TEST(ProceduralPassive, StaysAtRestWithNoInputAndCarriesNoActiveCurrent) {
  for (int vlMode : {1, 2}) {
    auto s = PresetSession("Passive");
    s->NP.IfSet_VL_or_Vrest = vlMode;
    s->NP.VL = -0.07;  // with VL fixed the solver moves Vrest there
    PrepareRun(*s);
    const double Vrest = s->NP.Vrest;
    // The solver stops once a step of Vrest moves it by less than 0.1 uV.
    if (vlMode == 1) {
      EXPECT_NEAR(Vrest, -0.07, 1e-4);
    }
    EXPECT_EQ(s->NV.V, Vrest);
    RunProcedural(*s, 20000);
    EXPECT_EQ(s->NV.V, Vrest) << vlMode;
    for (double I : AllCurrents(s->proc)) EXPECT_EQ(I, 0);
    ConductanceSum(*s);
    EXPECT_EQ(s->NV.gSum, 0);
  }
}

TEST(ProceduralPassive, ChargesWithTheMembraneTimeConstant) {
  auto s = PreparedSession("Passive");
  const NeuronProperties& P = s->NP;
  s->run.uu = 0.0002;  // mA/cm^2
  const double amplitude = s->run.uu / P.gL;
  for (int i = 1; i <= 2000; ++i) {
    RunProcedural(*s, 1);
    const double exact = P.Vrest + amplitude * (1 - std::exp(-s->run.t / P.tau_m));
    // Forward Euler: relative error of order dt/tau_m = 0.24 %.
    ASSERT_NEAR(s->NV.V, exact, 0.004 * amplitude) << "t = " << s->run.t;
  }
}

TEST(ProceduralCalmar, FiresRepetitivelyUnderAnInjectedStep) {
  auto s = PreparedSession("Calmar");
  // 20 uA/cm^2 for 200 ms through the injected current (pA over the area).
  s->run.Iind = 0.02 * s->NP.Square * 1e9;
  s->run.t_Iind = 1;
  const auto spikes = RunProcedural(*s, 4000);
  // An independent RK4 integration of these equations gives 17 spikes, about 85 Hz.
  ASSERT_GE(spikes.size(), 16u);
  ASSERT_LE(spikes.size(), 18u);
  const double isi = spikes.back() - spikes[spikes.size() - 2];
  EXPECT_GT(1 / isi, 75);
  EXPECT_LT(1 / isi, 95);
}

TEST(ProceduralCalmar, HalvingDtConverges) {
  auto spikesAt = [](double dt) {
    auto s = PresetSession("Calmar");
    s->SetDt(dt);
    PrepareRun(*s);
    s->run.uu = 0.02;
    return RunProcedural(*s, static_cast<int>(std::lround(0.1 / dt)));
  };
  const auto a = spikesAt(2e-5), b = spikesAt(1e-5), c = spikesAt(5e-6);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(b.size(), c.size());
  ASSERT_GE(a.size(), 5u);
  double dAB = 0, dBC = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    dAB = std::max(dAB, std::abs(a[i] - b[i]));
    dBC = std::max(dBC, std::abs(b[i] - c[i]));
  }
  EXPECT_LT(dBC, 0.7 * dAB);  // first order: the difference about halves
  EXPECT_LT(dBC, 2e-4);
}

TEST(ProceduralClamp, VoltageClampHoldsTheCommandAndShowsNaThenKCurrent) {
  auto s = PreparedSession("Calmar");
  s->NP.If_I_V_or_g = 1;
  s->run.Vh = -0.01;
  s->run.t_IindShift = 0.005;
  s->run.t_Iind = 0.01;
  double early = 0, late = 0;
  for (int i = 1; i <= 600; ++i) {
    RunProcedural(*s, 1);
    const double t = s->run.t;
    const bool inside = t >= 0.005 && t <= 0.015;
    ASSERT_EQ(s->NV.V, inside ? -0.01 : s->NP.Vrest) << t;
    ASSERT_TRUE(std::isfinite(s->NV.PSC));
    // PSC is the net inward current: the Na transient first, the K current later.
    if (t > 0.005 && t < 0.007) early = std::max(early, s->NV.PSC);
    if (t > 0.013 && t < 0.015) late = std::min(late, s->NV.PSC);
  }
  EXPECT_GT(early, 0);
  EXPECT_LT(late, 0);
}

TEST(ProceduralClamp, ConductanceReadOutComputesCurrentsAtThePreviousCommand) {
  auto s = PreparedSession("Calmar");
  s->NP.If_I_V_or_g = 3;
  s->run.Vh = -0.02;
  s->run.t_IindShift = 0.001;
  s->run.t_Iind = 0.01;
  RunProcedural(*s, 20);  // t = 1 ms: the command has just switched
  ASSERT_EQ(s->NV.V, -0.02);
  // The step that switched computed its currents at the resting potential.
  const double Vrest = s->NP.Vrest;
  EXPECT_NEAR(s->proc.INA / s->NP.gNa, std::pow(s->NV.mm, 3) * s->NV.hh * (Vrest - s->NP.VNa), 1e-15);
  EXPECT_DOUBLE_EQ(s->NV.dVdt, (-0.02 - Vrest) / s->run.dt);  // the clamped move, not the free one
  RunProcedural(*s, 1);
  EXPECT_NEAR(s->proc.INA / s->NP.gNa, std::pow(s->NV.mm, 3) * s->NV.hh * (-0.02 - s->NP.VNa), 1e-15);
}

TEST(ProceduralTwoPoints, RestsAndSpreadsDendriticInputToTheSoma) {
  auto s = PreparedSession("Calmar", "2-points");
  const double Vrest = s->NP.Vrest;
  RunProcedural(*s, 2000);
  EXPECT_NEAR(s->NV.V, Vrest, 1e-9);
  EXPECT_NEAR(s->NV.VatE, Vrest, 1e-9);

  auto p = PreparedSession("Passive", "2-points");
  p->run.uu = 0.0002;  // onto the dendrite
  RunProcedural(*p, 200);
  // The dendrite leads the soma, both depolarise.
  EXPECT_GT(p->NV.VatE, p->NV.V);
  EXPECT_GT(p->NV.V, p->NP.Vrest);
}

TEST(ProceduralBlocks, BlockedCurrentIsZeroWhileItsGatesMove) {
  auto s = PreparedSession("Calmar");
  s->NP.IfBlockNa = 1;
  s->run.uu = 0.05;
  const double mm0 = s->NV.mm;
  RunProcedural(*s, 400);
  EXPECT_EQ(s->proc.INA, 0);
  EXPECT_GT(s->NV.mm, 2 * mm0);  // depolarised by the current, the gate opened
  EXPECT_NE(s->proc.IK, 0);
}

TEST(ProceduralConductanceSum, NaTermOfMiglioreAndCumminsIncludesTheSlowInactivation) {
  for (const char* family : {"Migliore", "Cummins"}) {
    auto s = PreparedSession(family);
    ConductanceSum(*s);
    const double full = s->NV.gSum;
    const NeuronState& S = s->NV;
    const double gNa = s->NP.gNa * S.mm * S.mm * S.mm * S.hh * S.ii;
    ASSERT_GT(gNa, 0);
    s->NV.ii = 0;
    ConductanceSum(*s);
    EXPECT_NEAR(full - s->NV.gSum, gNa, 1e-14) << family;
  }
  // The H current never enters.
  auto s = PreparedSession("Lyle");
  ConductanceSum(*s);
  const double before = s->NV.gSum;
  s->NV.mH = 1;
  ConductanceSum(*s);
  EXPECT_EQ(s->NV.gSum, before);
}

TEST(ProceduralDispatch, FamilyIsTheOneResolvedByPrepareRun) {
  auto s = PreparedSession("Calmar");
  s->NP.HH_type = "Passive";  // edited after the run was prepared
  s->run.uu = 0.02;
  EXPECT_GE(RunProcedural(*s, 2000).size(), 5u);
  PrepareRun(*s);
  EXPECT_EQ(s->dispatch.family, Family::Passive);
  RunProcedural(*s, 200);
  for (double I : AllCurrents(s->proc)) EXPECT_EQ(I, 0);
}

// Every family, both geometries, both slow-Na kinetics, and the threshold and
// integrate-and-fire models: a finite resting state and 1 s of stimulated
// activity without a NaN, with the preset as it stands and with every current
// switched on (then with gL fixed: deriving it from tau_m would make it
// negative, an unstable membrane, for the larger total conductance). A preset
// whose derived leak is negative (Cummins: the resting conductance exceeds
// Cm/tau_m) is checked only up to its resting state: such a membrane may run
// away once it fires, in either engine.
TEST(ProceduralAllFamilies, InitialiseFiniteAndStepOneSecondWithoutNaN) {
  for (const char* family : {"Calmar", "Destexhe", "Migliore", "Cummins", "Chow", "Lyle", "Passive"}) {
    for (const char* order : {"1-point", "2-points"}) {
      for (const char* NaR : {"Zastek", "Cummins"}) {
        for (int model = 0; model < 3; ++model) {
          for (bool allOn : {false, true}) {
            auto s = PresetSession(family, order, NaR);
            NeuronProperties& P = s->NP;
            if (model == 1) P.ThrModel = 1;
            if (model == 2) P.LIF_model = 1;
            if (allOn) {
              P.gNaR += 0.5, P.gKM += 0.2, P.gKA += 0.5, P.gKD += 0.1, P.gCaH += 0.05, P.gCaT += 0.05;
              P.gKCa += 0.2, P.gAHP += 0.1, P.gBst += 0.05, P.gNaP += 0.02, P.gH += 0.01;
              P.IfSet_gL_or_tau = 1;
            }
            PrepareRun(*s);
            const std::string what = std::string(family) + " " + order + " " + NaR + " model " +
                                     std::to_string(model) + (allOn ? " all currents" : " preset");
            for (double x : AllFields(s->NV)) ASSERT_TRUE(std::isfinite(x)) << what;
            if (P.gL < 0) continue;
            s->run.Iind = 0.01 * P.Square * 1e9;
            s->run.t_IindShift = 0.1;
            s->run.t_Iind = 0.8;
            for (int i = 0; i < 20000; i += 1000) {
              RunProcedural(*s, 1000);
              for (double x : AllFields(s->NV)) ASSERT_TRUE(std::isfinite(x)) << what << " t = " << s->run.t;
              for (double I : AllCurrents(s->proc)) ASSERT_TRUE(std::isfinite(I)) << what;
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace hhlab
