// Menu commands of the main window and the number fields, driven without a window.
#include <gtest/gtest.h>

#include "core/error.h"
#include "io/defaults.h"
#include "workbench/field_input.h"
#include "workbench/form_view.h"
#include "workbench/main_menu.h"

namespace hhlab {
namespace {

// Each test starts from defaults followed by the default configuration, the same order the form
// test uses.
Session StartUp() {
  Session s;
  SetDefaultParameters(s);
  SetDefaultConfiguration(s);
  return s;
}

TEST(MainMenu, FamilyChoiceAppliesThePreset) {
  for (const char* family : {"Calmar", "Cummins", "Destexhe", "Migliore", "Lyle", "Chow", "Passive"}) {
    Session s = StartUp();
    // -1 serves as a marker, so a changed gNa proves that the preset was applied.
    s.NP.gNa = -1;  // every preset rewrites it
    ChooseFamily(s, family);
    EXPECT_EQ(s.NP.HH_type, family);
    EXPECT_NE(s.NP.gNa, -1) << family;
    EXPECT_EQ(CorrespondParametersToTheForm(s).modelTicked, family);
  }
  Session s = StartUp();
  const NeuronProperties before = s.NP;
  // Family names are matched case-sensitively; the refused choice throws before any field of NP is
  // touched.
  EXPECT_THROW(ChooseFamily(s, "calmar"), Error);
  EXPECT_EQ(s.NP, before);
}

// ToggleBlock sets a flag to 1 minus its value and reports the new check: true for 1, false for 0,
// nullopt for anything else.
TEST(MainMenu, BlockItemsFlipTheFlagAndReportTheCheck) {
  Session s = StartUp();  // built-in configuration: only the slow Na current is on
  EXPECT_EQ(ToggleBlock(s, BlockItem::Na), std::optional<bool>(false));
  EXPECT_EQ(s.NP.IfBlockNa, 0);
  EXPECT_EQ(ToggleBlock(s, BlockItem::Na), std::optional<bool>(true));
  EXPECT_EQ(ToggleBlock(s, BlockItem::NaR), std::optional<bool>(true));
  EXPECT_EQ(s.NP.IfBlockNaR, 1);
  // A value other than 0 or 1 from a file becomes 1 minus itself, and the
  // item keeps its check.
  s.NP.IfBlockKA = 3;
  EXPECT_EQ(ToggleBlock(s, BlockItem::KA), std::nullopt);
  EXPECT_EQ(s.NP.IfBlockKA, -2);
  // The leak item governs both leak fields of the parameter window.
  ToggleBlock(s, BlockItem::Pass);
  s.NP.IfSet_gL_or_tau = 1;
  EXPECT_TRUE(CorrespondParametersToTheForm(s).Field("gL")->enabled);
}

// Clamp 2 shows the Iind field; SetVhEqVexp sets If_I_V_or_g to 1 as well as the settings flag,
// and the refused clamp 4 leaves that value at 1.
TEST(MainMenu, ClampItemsAndVhEqVexp) {
  Session s = StartUp();
  ChooseClamp(s, 2);
  EXPECT_TRUE(CorrespondParametersToTheForm(s).IindFieldVisible);
  SetVhEqVexp(s, true);
  EXPECT_EQ(s.NP.If_I_V_or_g, 1);
  EXPECT_TRUE(s.settings.VhEqVexp);
  EXPECT_TRUE(CorrespondParametersToTheForm(s).forImTicked);
  EXPECT_THROW(ChooseClamp(s, 4), Error);
  EXPECT_EQ(s.NP.If_I_V_or_g, 1);
}

TEST(MainMenu, ReducedModelsAndGeometry) {
  Session s = StartUp();
  SetThrModel(s, true);
  EXPECT_EQ(s.NP.ThrModel, 1);
  EXPECT_TRUE(CorrespondParametersToTheForm(s).ThrModelTicked);
  SetThrModel(s, false);
  SetLIFModel(s, true);
  EXPECT_EQ(s.NP.LIF_model, 1);
  // Choosing "2-points" enables ro; an unknown order throws and keeps the previous one.
  ChooseOrder(s, "2-points");
  EXPECT_EQ(s.NP.HH_order, "2-points");
  EXPECT_TRUE(CorrespondParametersToTheForm(s).Field("ro")->enabled);
  EXPECT_THROW(ChooseOrder(s, "3-points"), Error);
  EXPECT_EQ(s.NP.HH_order, "2-points");
}

TEST(MainMenu, SelectSample) {
  // Builds a kSampleCols-wide checked array with only the listed items set.
  auto only = [](std::initializer_list<int> ks) {
    std::array<bool, kSampleCols> checked{};
    for (int k : ks) checked[k] = true;
    return checked;
  };
  EXPECT_EQ(SelectSample(only({3}), 10), 3);
  EXPECT_EQ(SelectSample(only({5}), 3), 1);     // more than the samples there are
  EXPECT_EQ(SelectSample(only({0, 5}), 3), 0);  // ... unless "Smpl=0" is checked too
  EXPECT_EQ(SelectSample(only({1}), 0), 1);     // sample 1 always qualifies
  EXPECT_EQ(SelectSample(only({0}), 10), 0);
  EXPECT_EQ(SelectSample(only({}), 10), 1);
  // Items are scanned in index order, so 7 wins over 20 whatever the list order; with nothing
  // checked the result falls back to 1.
  EXPECT_EQ(SelectSample(only({20, 7}), 20), 7);  // the first checked wins
}

TEST(FieldInput, ShownValuesAreStoredInEngineUnits) {
  Session s = StartUp();
  struct Case {
    const char* name;
    double shown;
    double stored;
  };
  // Shown-to-stored factors: times 1e-3 for t_Iind, VNa and uu, 1e-5 for Square, unchanged for
  // gKD, NaThreshShift, tau1 and Iind; ShownValue must invert each one.
  for (const Case c : {Case{"t_Iind", 5, 0.005}, Case{"VNa", 50, 0.05}, Case{"Square", 2, 2e-5},
                       Case{"uu", 2, 0.002}, Case{"gKD", 0.3, 0.3}, Case{"NaThreshShift", -2, -2},
                       Case{"tau1", 120, 120}, Case{"Iind", 150, 150}}) {
    SetShownValue(s, c.name, c.shown);
    EXPECT_DOUBLE_EQ(ShownValue(s, c.name), c.shown) << c.name;
  }
  EXPECT_DOUBLE_EQ(s.run.t_Iind, 0.005);
  EXPECT_DOUBLE_EQ(s.NP.VNa, 0.05);
  EXPECT_DOUBLE_EQ(s.NP.Square, 2e-5);
  EXPECT_DOUBLE_EQ(s.run.uu, 0.002);

  // t_end and dt keep NSteps in step.
  SetShownValue(s, "t_end", 10);
  // With the default dt of 0.05, NSteps = 10 / 0.05 = 200; changing dt to 0.1 gives 10 / 0.1 =
  // 100.
  EXPECT_EQ(s.run.NSteps, 200);
  SetShownValue(s, "dt", 0.1);
  EXPECT_EQ(s.run.NSteps, 100);
  SetShownValue(s, "n_Draw", 7);
  EXPECT_EQ(s.run.n_Draw, 7);

  // The holding value is entered in mV above Vrest: 20 is stored as 0.02 V plus Vrest.
  SetHoldingShown(s, 20);
  EXPECT_DOUBLE_EQ(s.run.Vh, 0.02 + s.NP.Vrest);
}

// Zero dt, negative conductance, a zero or fractional n_Draw, a text field and an unknown name all
// throw; the comparison afterwards shows none of them was partly applied.
TEST(FieldInput, RefusedValuesLeaveTheSession) {
  Session s = StartUp();
  const Session before = s;
  EXPECT_THROW(SetShownValue(s, "dt", 0), Error);
  EXPECT_THROW(SetShownValue(s, "gNa", -1), Error);
  EXPECT_THROW(SetShownValue(s, "n_Draw", 0), Error);
  EXPECT_THROW(SetShownValue(s, "n_Draw", 2.5), Error);
  EXPECT_THROW(SetShownValue(s, "HH_type", 1), Error);
  EXPECT_THROW(SetShownValue(s, "no such field", 1), Error);
  EXPECT_EQ(s.NP, before.NP);
  EXPECT_EQ(s.run.dt, before.run.dt);
  EXPECT_EQ(s.run.n_Draw, before.run.n_Draw);
}

}  // namespace
}  // namespace hhlab
