// The parameter metadata table and setting parameters by name (--set).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/error.h"
#include "io/defaults.h"
#include "io/param_set.h"
#include "io/param_table.h"

namespace hhlab {
namespace {

// Every name occurs once, and FindParam must return the address of that same table entry, so the
// loop also catches a lookup that stops at an earlier entry with the same name; each entry also
// needs a non-empty description.
TEST(ParamTable, NamesAreUniqueAndEveryEntryCanBeReachedByName) {
  std::set<std::string_view> names;
  for (const ParamInfo& p : ParamTable()) {
    EXPECT_TRUE(names.insert(p.name).second) << p.name;
    EXPECT_EQ(FindParam(p.name), &p);
    EXPECT_FALSE(p.description.empty()) << p.name;
  }
  // Lookup is exact: "gna" finds nothing even though "gNa" exists, and the typo suggestions are
  // tested separately below.
  EXPECT_EQ(FindParam("gna"), nullptr);  // case-sensitive
}

// Only entries with inFiles set may be read from a parameter file, so this list is the contract:
// adding or removing a file key in the table without updating it fails the test.
TEST(ParamTable, FileKeysAreExactlyTheParameterFileKeys) {
  const std::set<std::string_view> fileKeys{
      "HodgkinPhysParameters(NP)", "IfDataIn1column", "NSmpls", "HH_type", "HH_order", "NaR_type", "t_end",
      "t_Iind", "t_IindShift", "Iind", "IfBlockNa", "IfBlockPass", "IfBlockK", "IfBlockKM", "IfBlockKA",
      "IfBlockNaR", "If_I_V_or_g", "IfSet_gL_or_tau", "IfSet_VL_or_Vrest", "Vrest", "scx_Smpl", "scy_Smpl",
      "Square", "tau_m", "n_AP", "gNaR", "gNa", "gK", "gKM", "gKA", "gKD", "gCaH", "gKCa", "gAHP", "gCaT",
      "gBst", "gNaP", "gL", "uu", "ss", "a1NaR", "a2NaR", "a3NaR", "b1NaR", "b2NaR", "b3NaR", "c1NaR", "c2NaR",
      "c3NaR", "d1NaR", "d2NaR", "d3NaR", "d4NaR", "Tr_NaR", "VNaR", "VNa", "VK", "VL", "KeepParams", "Vh",
      "FC_dFdu", "FC_I0", "FC_freq", "File_u_s", "NoiseToSignal", "tau_E", "tau_I", "sc_Simplex",
      "SmplFile[Smpl]",
      // Fitted parameters and the pulse protocol, so that a saved fit can be read back.
      "ro", "a1K", "a2K", "a3K", "b1K", "b2K", "b3K", "Freq_Iind",
      // The conductance read-out's reversal, VK in a saved potassium approximation.
      "Vrev_g"};
  std::set<std::string_view> inFiles;
  for (const ParamInfo& p : ParamTable())
    if (p.inFiles) inFiles.insert(p.name);
  // Comparing sets makes the table's order irrelevant and reports extra and missing keys alike.
  EXPECT_EQ(inFiles, fileKeys);
  // The command line also reaches the rest of the record and the window's run settings.
  for (const char* name : {"dt", "n_Draw", "n_Write", "tau1", "gH", "ro", "Cm", "ThrModel", "a1Na", "Temp"})
    ASSERT_NE(FindParam(name), nullptr) << name;
}

TEST(ParamTable, AccessReachesTheNamedField) {
  // A plain Session without defaults is used, so the count below works only if every numeric field
  // of the parameter record starts at 0 and 12.5 is the single nonzero value.
  Session s;
  // Each number of the parameter record, set through the table, is the one
  // field that changed.
  for (const ParamInfo& p : ParamTable()) {
    if (p.home != ParamHome::NP || p.kind != ParamKind::Number) continue;
    // A fresh copy per entry keeps earlier writes from adding to the count.
    Session t = s;
    p.access.setNumber(t, 12.5);
    EXPECT_EQ(p.access.getNumber(t), 12.5) << p.name;
    // A count of 2 would mean the setter wrote a second field, or that two names read the same
    // field.
    int changed = 0;
    for (const ParamInfo& q : ParamTable())
      if (q.home == ParamHome::NP && q.kind == ParamKind::Number && q.access.getNumber(t) != 0) ++changed;
    EXPECT_EQ(changed, 1) << p.name;
  }
}

// The factors are fixed per name, so changing one in the table fails here; factor 1 marks a value
// shown as stored.
TEST(ParamTable, DisplayFactorsAreThoseOfTheWindows) {
  struct Case {
    const char* name;
    double factor;
  };
  for (const Case& c : {Case{"dt", 1000}, Case{"t_end", 1000}, Case{"Vrest", 1000}, Case{"VNaR", 1000},
                        Case{"Square", 1e5}, Case{"gNa", 1}, Case{"uu", 1000}, Case{"FC_I0", 1000},
                        Case{"NaThreshShift", 1}, Case{"tau_m", 1000}, Case{"ro", 1}, Case{"Iind", 1}})
    EXPECT_EQ(FindParam(c.name)->displayFactor, c.factor) << c.name;
}

// The text is the stored value, not scaled by displayFactor: Vrest has factor 1000 but prints as
// -0.064, and the integer n_Draw prints without a decimal point.
TEST(ParamTable, ValuesAsText) {
  Session s;
  SetDefaultParameters(s);
  EXPECT_EQ(ParamValueText(*FindParam("dt"), s), "5e-05");
  EXPECT_EQ(ParamValueText(*FindParam("Vrest"), s), "-0.064");
  EXPECT_EQ(ParamValueText(*FindParam("n_Draw"), s), "5");
  EXPECT_EQ(ParamValueText(*FindParam("HH_type"), s), "Migliore");
}

// The best guess comes first; a name close to nothing yields no suggestions, and a short,
// ambiguous prefix like "g" yields at most three.
TEST(ParamTable, ClosestNamesForATypo) {
  EXPECT_EQ(ClosestParamNames("gNA").front(), "gNa");
  EXPECT_EQ(ClosestParamNames("tend").front(), "t_end");
  EXPECT_EQ(ClosestParamNames("VRest").front(), "Vrest");
  EXPECT_TRUE(ClosestParamNames("completely_unrelated_words").empty());
  EXPECT_LE(ClosestParamNames("g").size(), 3u);
}

Session Defaults() {
  Session s;
  SetDefaultParameters(s);
  return s;
}

// NSteps follows t_end/dt after either change: 200 steps at dt 1e-4 implies a 0.02 s default run,
// and 0.05/1e-4 gives 500.
TEST(SetParameter, TimeStepAndRunLengthKeepNStepsInStep) {
  Session s = Defaults();
  SetParameter(s, "dt", "1e-4");
  EXPECT_EQ(s.run.dt, 1e-4);
  EXPECT_EQ(s.run.NSteps, 200);  // 0.02 s
  SetParameter(s, "t_end", "0.05");
  EXPECT_EQ(s.run.NSteps, 500);
  // On the command line an uppercase exponent is accepted, unlike in a parameter file, where
  // "1E-2" is ignored.
  SetParameterAssignment(s, "t_end=1E-2");  // any exponent form on the command line
  EXPECT_EQ(s.run.t_end, 0.01);
}

TEST(SetParameter, SetsEveryKind) {
  Session s = Defaults();
  SetParameter(s, "gH", "0.25");
  // A leading plus sign is allowed for an integer value.
  SetParameter(s, "n_Draw", "+10");
  SetParameter(s, "HH_type", "Lyle");
  // SmplFile[Smpl] is stored in the slot of the sample selected at the time of setting, here 4.
  s.inputs().samples.Smpl = 4;
  SetParameter(s, "SmplFile[Smpl]", "rec.d");
  EXPECT_EQ(s.NP.gH, 0.25);
  EXPECT_EQ(s.run.n_Draw, 10);
  EXPECT_EQ(s.NP.HH_type, "Lyle");
  EXPECT_EQ(s.inputs().samples.SmplFile[4], "rec.d");
  // This name is an action, not a field; its value is ignored, and it loads the preset of the
  // current HH_type, so Lyle's gNa replaces the old one.
  SetParameter(s, "HodgkinPhysParameters(NP)", "");
  EXPECT_EQ(s.NP.gNa, 2.28);  // the Lyle preset ran
}

// A refused value throws an Input error whose message contains the reason and leaves the checked
// state as it was.
TEST(SetParameter, RefusesWithAReasonAndChangesNothing) {
  struct Case {
    const char* name;
    const char* value;
    const char* reason;  // part of the message
  };
  // An overflowing "1e999" and "inf" count as not numbers, as does a comma decimal; "2.5" is
  // refused for an integer field.
  const Case cases[] = {
      {"dt", "0", "greater than 0"},
      {"dt", "-5e-5", "greater than 0"},
      {"t_end", "0", "greater than 0"},
      {"gNa", "-1", "0 or more"},
      {"a3NaR", "0", "nonzero"},
      {"scx_Smpl", "0", "nonzero"},
      {"IfBlockNa", "2", "0 or 1"},
      {"If_I_V_or_g", "4", "1 (voltage clamp)"},
      {"IfSet_gL_or_tau", "0", "1 or 2"},
      {"NSmpls", "21", "between 1 and 20"},
      {"n_Write", "0", "1 or more"},
      {"HH_type", "Squid", "Calmar"},
      {"HH_order", "3-points", "\"1-point\" or \"2-points\""},
      {"NaR_type", "Other", "\"Cummins\" or \"Zastek\""},
      {"gL", "abc", "is not a number"},
      {"gL", "1,5", "is not a number"},
      {"gL", "inf", "is not a number"},
      {"gL", "1e999", "is not a number"},
      {"NSmpls", "2.5", "is not an integer"},
      {"gNA", "1", "did you mean gNa"},
  };
  for (const Case& c : cases) {
    Session s = Defaults();
    const NeuronProperties np = s.NP;
    const RunGlobals run = s.run;
    try {
      SetParameter(s, c.name, c.value);
      ADD_FAILURE() << c.name << "=" << c.value << " was accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Input);
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
    EXPECT_EQ(s.NP, np) << c.name;
    EXPECT_EQ(s.run.dt, run.dt);
    EXPECT_EQ(s.run.t_end, run.t_end);
    EXPECT_EQ(s.run.NSteps, run.NSteps);
  }
}

// ro and HH_order are checked together, so whichever of them is set second is the one refused.
TEST(SetParameter, TwoPointsNeedsAPositiveRatioInEitherOrder) {
  Session s = Defaults();
  SetParameter(s, "HH_order", "2-points");
  EXPECT_THROW(SetParameter(s, "ro", "0"), Error);
  EXPECT_THROW(SetParameter(s, "ro", "-1"), Error);
  SetParameter(s, "HH_order", "1-point");
  SetParameter(s, "ro", "0");  // harmless with one compartment
  EXPECT_THROW(SetParameter(s, "HH_order", "2-points"), Error);
  // The refused order leaves the previous value in place.
  EXPECT_EQ(s.NP.HH_order, "1-point");
}

// Both a missing "=" and an empty name are refused.
TEST(SetParameter, MalformedAssignment) {
  Session s = Defaults();
  EXPECT_THROW(SetParameterAssignment(s, "gNa"), Error);
  EXPECT_THROW(SetParameterAssignment(s, "=5"), Error);
}

}  // namespace
}  // namespace hhlab
