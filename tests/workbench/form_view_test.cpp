// What the windows show: ticks, enabled fields and values in display units.
#include <gtest/gtest.h>

#include "io/defaults.h"
#include "workbench/form_view.h"

namespace hhlab {
namespace {

// Builds the start-up session, refreshes the form from it and checks the ticks, enabled fields and
// shown values that the built-in configuration produces.
TEST(FormView, BuiltInConfiguration) {
  Session s;
  SetDefaultParameters(s);
  SetDefaultConfiguration(s);
  // The copy is taken before the refresh so that comparing NP and NSteps afterwards shows
  // CorrespondParametersToTheForm only reads the session.
  const Session before = s;
  const FormView v = CorrespondParametersToTheForm(s);
  EXPECT_EQ(s.NP, before.NP);  // the refresh changes nothing
  EXPECT_EQ(s.run.NSteps, before.run.NSteps);

  EXPECT_EQ(v.modelTicked, "Calmar");
  EXPECT_EQ(v.orderTicked, "1-point");
  EXPECT_FALSE(v.ThrModelTicked);
  EXPECT_EQ(v.NaRTypeItem, 1);  // "Zastek"
  EXPECT_TRUE(v.voltageClampTicked);
  EXPECT_TRUE(v.forGNaTicked);
  EXPECT_FALSE(v.forImTicked);
  EXPECT_TRUE(v.VhFieldVisible);
  EXPECT_FALSE(v.IindFieldVisible);
  EXPECT_TRUE(v.I_NaTicked && v.I_KTicked && v.I_KMTicked && v.I_KATicked && v.I_PassTicked);
  EXPECT_FALSE(v.I_NaRTicked);
  EXPECT_TRUE(v.gLFixedTicked);     // the squid-axon preset fixes gL
  EXPECT_TRUE(v.VrestFixedTicked);
  EXPECT_TRUE(v.defaultTicked);
  EXPECT_EQ(v.smplTicked, 1);
  // Items 0 through 20 are checked, 21 per menu: the first menu enables every item here, while the
  // second enables only items 0 to 10.
  for (int k = 0; k <= 20; ++k) {
    EXPECT_EQ(v.secondSampleMenuEnabled[k], k <= 10) << k;
    EXPECT_TRUE(v.firstSampleMenuEnabled[k]) << k;
  }

  // Display units.
  EXPECT_DOUBLE_EQ(v.Field("dt")->value, 0.05);
  // Field values are the shown numbers, not stored ones: Square shows 2.73 for a stored 2.73e-5,
  // as the field-input test's 2 to 2e-5 case also gives.
  EXPECT_DOUBLE_EQ(v.Field("t_end")->value, 17);
  EXPECT_DOUBLE_EQ(v.Field("Vrest")->value, -60);
  EXPECT_DOUBLE_EQ(v.Field("VNaR")->value, 41);
  EXPECT_DOUBLE_EQ(v.Field("Square")->value, 2.73);
  EXPECT_DOUBLE_EQ(v.Field("gNaR")->value, 44);
  EXPECT_DOUBLE_EQ(v.Field("n_Draw")->value, 5);
  EXPECT_DOUBLE_EQ(v.Field("FC_I0")->value, 10);  // uA/cm^2
  // Enabled: only the unblocked conductance, the fixed one of each pair.
  EXPECT_TRUE(v.Field("gNaR")->enabled);
  EXPECT_FALSE(v.Field("gNa")->enabled);
  EXPECT_FALSE(v.Field("gL")->enabled);  // leak blocked
  EXPECT_FALSE(v.Field("tau_m")->enabled);
  EXPECT_TRUE(v.Field("Vrest")->enabled);
  EXPECT_FALSE(v.Field("VL")->enabled);
  EXPECT_FALSE(v.Field("ro")->enabled);
  // Totals: g x S x 1e6 nS.
  EXPECT_NEAR(v.Total("gNaR")->nS, 44 * 2.73e-5 * 1e6, 1e-9);
  // A total is still computed for a disabled field: 0.3 x 2.73e-5 x 1e6 = 8.19 nS.
  EXPECT_NEAR(v.Total("gL")->nS, 0.3 * 2.73e-5 * 1e6, 1e-9);
}

TEST(FormView, CurrentClampAndItsChoices) {
  Session s;
  SetDefaultParameters(s);  // Migliore, current clamp, one sample
  s.NP.HH_order = "2-points";
  s.run.Vh = -0.03;
  s.ParamFileName = "AP.id";
  s.settings.reset = ResetKind::Meanders;
  const FormView v = CorrespondParametersToTheForm(s);
  EXPECT_EQ(v.modelTicked, "Migliore");
  EXPECT_EQ(v.orderTicked, "2-points");
  EXPECT_TRUE(v.currentClampTicked);
  EXPECT_TRUE(v.IindFieldVisible);
  EXPECT_FALSE(v.VhFieldVisible);
  EXPECT_FALSE(v.forGNaTicked || v.forImTicked);
  EXPECT_TRUE(v.tauFixedTicked);
  EXPECT_TRUE(v.Field("tau_m")->enabled);
  EXPECT_FALSE(v.Field("gL")->enabled);
  EXPECT_TRUE(v.Field("ro")->enabled);
  EXPECT_TRUE(v.Field("gNa")->enabled);
  EXPECT_FALSE(v.Field("gNaR")->enabled);  // slow Na blocked by default
  // The form shows the holding potential as its distance from Vrest in mV, not Vh itself.
  EXPECT_DOUBLE_EQ(v.VhMinusVrest_mV, 34);  // (-0.03 - -0.064) x 1000
  EXPECT_DOUBLE_EQ(v.Field("Iind")->value, 100);
  EXPECT_TRUE(v.resetSizeEnabled);
  EXPECT_FALSE(v.defaultTicked);
  EXPECT_EQ(v.paramFileTicked, "AP.id");
  // One sample: the first menu's "Smpl=2".."Smpl=4" are disabled.
  EXPECT_TRUE(v.firstSampleMenuEnabled[1]);
  EXPECT_FALSE(v.firstSampleMenuEnabled[2] || v.firstSampleMenuEnabled[3] || v.firstSampleMenuEnabled[4]);
  EXPECT_TRUE(v.firstSampleMenuEnabled[5]);
  EXPECT_TRUE(v.secondSampleMenuEnabled[1]);
  EXPECT_FALSE(v.secondSampleMenuEnabled[2]);

  // A family name outside the known set leaves no model ticked, and an unknown NaR_type gives no
  // item at all instead of a default index.
  s.NP.HH_type = "Squid";
  s.NP.NaR_type = "Change NaR_type";
  const FormView w = CorrespondParametersToTheForm(s);
  EXPECT_EQ(w.modelTicked, "");
  EXPECT_FALSE(w.NaRTypeItem.has_value());
}

TEST(FormView, ConductanceCaption) {
  // The H caption is cut before its "=" at 41 characters.
  EXPECT_EQ(ConductanceCaption(" gH       mS/cm^2                    x S =           ", 0.0057, 0.000527),
            " gH       mS/cm^2                    x S    3.00 nS");
  // The same 41-character cut keeps the "=" here because this caption is one character shorter
  // than the H one; 1 x 2.73e-5 x 1e6 = 27.30 then fills a seven-character field.
  EXPECT_EQ(ConductanceCaption(" gNa,    mS/cm^2                    x S =           ", 1, 2.73e-5),
            " gNa,    mS/cm^2                    x S =  27.30 nS");
  // 120 x 2.73e-5 x 1e6 = 3276.00 fills all seven characters, so no space is left after "=".
  EXPECT_EQ(ConductanceCaption(" gNa,    mS/cm^2                    x S =           ", 120, 2.73e-5),
            " gNa,    mS/cm^2                    x S =3276.00 nS");
}

}  // namespace
}  // namespace hhlab
