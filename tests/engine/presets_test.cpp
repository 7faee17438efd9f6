// Model presets: the values that depend on the order of the preset steps, on
// HH_order and on the derived-leak modes.
#include <gtest/gtest.h>

#include <string>

#include "engine/object/neuron.h"
#include "engine/object/presets.h"
#include "support/sessions.h"

namespace hhlab {
namespace {

using test::PresetSession;
using test::RestingNeuron;
using test::StepNeuron;

TEST(Presets, LyleTemperatureDependsOnWhetherTheFullPresetRuns) {
  auto s = PresetSession("Lyle", "1-point");
  EXPECT_EQ(s->NP.Temp, 309);  // the physical constants come after the family part
  EXPECT_EQ(s->NP.Square, 0.000527);
  // The "2-points" menu item: HH_order, then the family part alone.
  s->NP.HH_order = "2-points";
  SetHHTypePars(s->NP);
  EXPECT_EQ(s->NP.Temp, 297);
  EXPECT_EQ(s->NP.Square, 0.000424);
  EXPECT_EQ(s->NP.Cm, 0.0007);
}

TEST(Presets, ChowDerivesTheLeakReversalAndTheTimeConstant) {
  auto s = PresetSession("Chow");
  EXPECT_EQ(s->NP.IfSet_VL_or_Vrest, 2);
  EXPECT_EQ(s->NP.IfSet_gL_or_tau, 1);
  auto nrn = RestingNeuron(*s);
  EXPECT_EQ(nrn->P.Vrest, -0.06);
  EXPECT_EQ(nrn->P.gL, 0.1);
  EXPECT_DOUBLE_EQ(nrn->P.tau_m, nrn->P.Cm / (nrn->S.gSum + 0.1));
  EXPECT_NE(nrn->P.VL, -0.06);
  // VL balances the active currents at rest: the membrane does not move.
  StepNeuron(*s, *nrn, 200, 0);
  EXPECT_NEAR(nrn->S.V, -0.06, 1e-9);
}

TEST(Presets, CumminsResurgentNaReversesAtTheFamilysVNa) {
  for (const char* family : {"Calmar", "Destexhe", "Migliore", "Cummins", "Chow", "Lyle"}) {
    SCOPED_TRACE(family);
    auto s = PresetSession(family, "1-point", "Cummins");
    EXPECT_EQ(s->NP.VNaR, s->NP.VNa);
    EXPECT_EQ(s->NP.Tr_NaR, 0);
    auto z = PresetSession(family, "1-point", "Zastek");
    EXPECT_EQ(z->NP.VNaR, 0.031);
    EXPECT_EQ(z->NP.Tr_NaR, -60);
  }
}

TEST(Presets, ResetVoltageFollowsTheFamilysRestUnlessTheThresholdModelIsOn) {
  auto s = PresetSession("Calmar");
  EXPECT_EQ(s->NP.Vreset, -0.06);
  s->NP.ThrModel = 1;
  SetNrnPars(s->NP);
  EXPECT_EQ(s->NP.Vreset, -0.04);
  auto p = PresetSession("Passive");
  EXPECT_EQ(p->NP.Vreset, -0.064);
}

TEST(Presets, PotassiumReversalsLeftAtZeroReadBackAsVK) {
  for (const char* family : {"Calmar", "Destexhe", "Migliore", "Cummins", "Chow", "Passive"}) {
    SCOPED_TRACE(family);
    auto s = PresetSession(family);
    EXPECT_EQ(s->NP.VKdr, s->NP.VK);
    EXPECT_EQ(s->NP.VKM, s->NP.VK);
    EXPECT_EQ(s->NP.VKD, s->NP.VK);
  }
  auto lyle = PresetSession("Lyle");
  EXPECT_EQ(lyle->NP.VKdr, -0.07);
  EXPECT_EQ(lyle->NP.VKM, -0.08);
  EXPECT_EQ(lyle->NP.VKD, -0.095);
}

TEST(Presets, OrderDependentSpikeGateValues) {
  struct Case {
    const char* family;
    const char* order;
    double n_AP;
  };
  for (const Case& c : {Case{"Migliore", "1-point", 0.17}, Case{"Migliore", "2-points", 0.07},
                        Case{"Chow", "1-point", 0.45}, Case{"Chow", "2-points", 0}}) {
    NeuronProperties P;
    P.HH_type = c.family;
    P.HH_order = c.order;
    P.n_AP = 0.99;
    SetNrnPars(P);
    EXPECT_EQ(P.n_AP, c.n_AP) << c.family << " " << c.order;
  }
  // Any other order leaves the value alone.
  NeuronProperties P;
  P.HH_type = "Chow";
  P.HH_order = "3-points";
  P.n_AP = 0.99;
  SetNrnPars(P);
  EXPECT_EQ(P.n_AP, 0.99);
}

}  // namespace
}  // namespace hhlab
