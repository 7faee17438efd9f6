// "Var to write", the per-step output file and the column description.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "io/defaults.h"
#include "io/run_output.h"
#include "io/selected_value.h"
#include "support/temp_dir.h"

namespace hhlab {
namespace {

// The item index is the position in this list: 18 is du_Reset and 19 is Ca; "Vav " and "Vav" map
// to the same index, an unknown name gives -1, and index 37 has no name.
TEST(SelectedValue, ListHasThirtySevenItemsInOrder) {
  const auto& names = VarToWriteNames();
  EXPECT_EQ(names.size(), 37u);
  EXPECT_EQ(names.front(), "mm");
  EXPECT_EQ(names[18], "du_Reset");
  EXPECT_EQ(names[19], "Ca");
  EXPECT_EQ(names.back(), "yK");
  EXPECT_EQ(VarToWriteIndex("Vav "), VarToWriteIndex("Vav"));
  EXPECT_EQ(VarToWriteIndex("Im-INa"), 35);
  EXPECT_EQ(VarToWriteIndex("Vm"), -1);
  EXPECT_EQ(VarToWriteName(37), "");
}

// A session whose every readable value is distinct.
Session Marked() {
  // Counting up from 1 gives every field a distinct value; the threshold-model state gets 100
  // more, so its values cannot match any NV value.
  Session s;
  NeuronState& v = s.NV;
  double x = 1;
  for (double* f : {&v.mm, &v.hh, &v.ii, &v.mmR, &v.hhR, &v.nn, &v.nA, &v.lA, &v.xD, &v.yD, &v.mCaT, &v.hCaT,
                    &v.mCaH, &v.hCaH, &v.kCaH, &v.nM, &v.Isum, &v.VatE, &v.Ca, &v.nKCa, &v.mBst, &v.mNaP,
                    &v.wAHP, &v.V, &v.PSC, &v.yK})
    *f = x++;
  ProceduralState& p = s.proc;
  for (double* f : {&p.INA, &p.IK, &p.IKA, &p.IKM, &p.IH, &p.IAHP}) *f = x++;
  ThrStateRec& t = p.ThrState;
  for (double* f : {&t.nn, &t.yK, &t.nA, &t.lA, &t.xD, &t.yD, &t.wAHP, &t.nM}) *f = 100 + x++;
  s.run.du_Reset = x++;
  s.meas.avPSC = x++;
  s.meas.Vav = x++;
  // Vexp reads the sample table at (iStep, Smpl), here cell (12, 3).
  s.inputs().samples.Smpl = 3;
  s.run.iStep = 12;
  s.inputs().samples.at(12, 3) = x++;
  return s;
}

// An unknown name turns into index -1, which SelectedValue reads as 0.
double Value(const Session& s, std::string_view name) { return SelectedValue(s, VarToWriteIndex(name)); }

// Voltages (V, VatE, Vexp, Vav) are multiplied by 1000, Im is -Isum, and Im-INa is -Isum - INA.
TEST(SelectedValue, EachItemReadsItsVariable) {
  const Session s = Marked();
  const NeuronState& v = s.NV;
  EXPECT_EQ(Value(s, "mm"), v.mm);
  EXPECT_EQ(Value(s, "hhR"), v.hhR);
  EXPECT_EQ(Value(s, "nn"), v.nn);
  EXPECT_EQ(Value(s, "kCaH"), v.kCaH);
  EXPECT_EQ(Value(s, "Im"), -v.Isum);
  EXPECT_EQ(Value(s, "VatE"), v.VatE * 1000);
  EXPECT_EQ(Value(s, "du_Reset"), s.run.du_Reset);
  EXPECT_EQ(Value(s, "Ca"), v.Ca);
  EXPECT_EQ(Value(s, "mNaP"), v.mNaP);
  EXPECT_EQ(Value(s, "V"), v.V * 1000);
  EXPECT_EQ(Value(s, "Vexp"), s.inputs().samples.at(12, 3) * 1000);
  EXPECT_EQ(Value(s, "PSC"), v.PSC);
  EXPECT_EQ(Value(s, "avPSC"), s.meas.avPSC);
  EXPECT_EQ(Value(s, "Vav "), s.meas.Vav * 1000);
  EXPECT_EQ(Value(s, "INA"), s.proc.INA);
  EXPECT_EQ(Value(s, "IAHP"), s.proc.IAHP);
  EXPECT_EQ(Value(s, "Im-INa"), -v.Isum - s.proc.INA);
  EXPECT_EQ(Value(s, "yK"), v.yK);
  // An index outside 0..36 reads 0 instead of failing.
  EXPECT_EQ(SelectedValue(s, -1), 0);
  EXPECT_EQ(SelectedValue(s, 37), 0);
  // Every item reads something different (no two items share a variable).
  std::set<double> seen;
  // Because every marked source is distinct, a repeated value means two items read the same
  // variable.
  for (int i = 0; i < kVarToWriteItems; ++i) EXPECT_TRUE(seen.insert(SelectedValue(s, i)).second) << i;
}

// With ThrModel set, the eight gate items listed here read from ThrState; every other item still
// reads NV.
TEST(SelectedValue, ThresholdModelGatesComeFromItsState) {
  Session s = Marked();
  s.NP.ThrModel = 1;
  const ThrStateRec& t = s.proc.ThrState;
  const std::pair<const char*, double> fromThr[] = {{"nn", t.nn}, {"nA", t.nA}, {"lA", t.lA}, {"xD", t.xD},
                                                    {"yD", t.yD}, {"nM", t.nM}, {"wAHP", t.wAHP}, {"yK", t.yK}};
  for (const auto& [name, value] : fromThr) EXPECT_EQ(Value(s, name), value) << name;
  EXPECT_EQ(Value(s, "mm"), s.NV.mm);  // the others stay with NV
  // A step past the sample table gives Vexp 0.
  s.run.iStep = 20000;                  // beyond the sample table
  EXPECT_EQ(Value(s, "Vexp"), 0);
}

// The output file takes the sample file's name plus "at": "gNa-40.d" becomes "gNa-40.dat". Each
// line holds t in ms (7 × 5e-5 s = 0.350), the sample value and the model value. In mode 3 both
// are written as stored (-0.5, -0.25). In mode 2 Vrest is added and the sum is written in mV:
// (0.01 - 0.06) × 1000 = -50 and (0.02 - 0.06) × 1000 = -40. With no sample, only Vrest remains:
// -60.
TEST(RunOutput, PerStepFileBesideTheSample) {
  test::TempDir dir;
  Session s;
  SetDefaultParameters(s);
  s.workDir = dir.path().string();
  s.inputs().samples.Smpl = 1;
  s.inputs().samples.SmplFile[1] = "gNa-40.d";
  s.NP.If_I_V_or_g = 3;
  s.inputs().samples.at(7, 1) = -0.5;
  s.run.iStep = 7;
  s.run.t = 7 * 5e-5;
  s.run.Vmod = -0.25;
  ColumnFile out = OpenOutFile(s);
  WriteOutLine(s, out);
  s.NP.If_I_V_or_g = 2;  // current clamp: absolute mV
  s.NP.Vrest = -0.06;
  s.inputs().samples.at(7, 1) = 0.01;
  s.run.Vmod = 0.02;
  WriteOutLine(s, out);
  s.run.iStep = 10001;  // beyond the samples: E = 0
  WriteOutLine(s, out);
  out.Commit();
  EXPECT_EQ(test::ReadAll(dir.File("gNa-40.dat")),
            "   0.350 -5.00E-0001 -2.500E-0001 \r\n"
            "   0.350 -5.00E+0001 -4.000E+0001 \r\n"
            "   0.350 -6.00E+0001 -4.000E+0001 \r\n");
  // The same naming rule applies without a real sample: "NoFile" gives "NoFileat".
  s.inputs().samples.Smpl = 0;
  s.inputs().samples.SmplFile[0] = "NoFile";
  ColumnFile none = OpenOutFile(s);
  none.Commit();
  EXPECT_TRUE(std::filesystem::exists(dir.File("NoFileat")));
}

// The message names the columns for each WriteMode; mode 4 names the chosen Var to write item. The
// open file is closed with nothing added to it.
TEST(RunOutput, ColumnDescriptionByWriteMode) {
  struct Case {
    int mode;
    const char* text;
  };
  const Case cases[] = {
      {1, "Written columns are: 1-t(ms)  2-V(mV)"},
      {2, "Written columns are: 1-t(ms)  2-Exp.Curve(Volts or pA) 3-Mod.Curve(Volts or pA)"},
      {3, "Written columns are: 1-t(ms)  2-mmR  3-hhR"},
      {4, "Written columns are: 1-t(ms)  2-Vav "},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    Session s;
    s.run.WriteMode = c.mode;
    s.settings.VarToWrite = VarToWriteIndex("Vav ");
    ColumnFile dlg(dir.File("dlg.dat"));
    dlg.Text("1").EndLine();
    FinishOutput(s, &dlg);
    EXPECT_EQ(s.logs.ColumnsMsg, c.text);
    EXPECT_FALSE(dlg.IsOpen());
    EXPECT_EQ(test::ReadAll(dir.File("dlg.dat")), "1\r\n");
  }
  Session s;
  s.logs.ColumnsMsg = "before";
  FinishOutput(s, nullptr);  // WriteMode 0: nothing to describe or close
  EXPECT_EQ(s.logs.ColumnsMsg, "before");
}

}  // namespace
}  // namespace hhlab
