// Defaults, the built-in configuration, loading a parameter file and the
// settings of each sample.
#include <gtest/gtest.h>

#include <string>

#include "core/error.h"
#include "io/builtin_samples.h"
#include "io/defaults.h"
#include "io/load_sequence.h"
#include "support/temp_dir.h"

namespace hhlab {
namespace {

using Lines = std::vector<std::string>;

// Program start: defaults, then the built-in configuration.
Session StartUp() {
  Session s;
  SetDefaultParameters(s);
  SetDefaultConfiguration(s);
  return s;
}

TEST(Defaults, StartUpIsTheBuiltInSlowSodiumConfiguration) {
  Session s;
  // These bounds are set beforehand. The configuration sets entries 7 and 9 back to 0 but leaves
  // entry 8 at 0.5.
  s.fit.FitTable[7].low = 0.5;
  s.fit.FitTable[9].low = 0.5;
  s.fit.FitTable[8].low = 0.5;
  SetDefaultParameters(s);
  SetDefaultConfiguration(s);
  EXPECT_EQ(s.run.dt, 5e-5);
  EXPECT_EQ(s.run.t_end, 0.017);
  // 0.017 s at 5e-5 s a step is 340 steps.
  EXPECT_EQ(s.run.NSteps, 340);
  EXPECT_EQ(s.NP.HH_type, "Calmar");
  EXPECT_EQ(s.NP.If_I_V_or_g, 3);
  EXPECT_EQ(s.NP.IfBlockNaR, 0);
  for (int32_t flag : {s.NP.IfBlockNa, s.NP.IfBlockPass, s.NP.IfBlockK, s.NP.IfBlockKM, s.NP.IfBlockKA})
    EXPECT_EQ(flag, 1);
  EXPECT_EQ(s.NP.Vrest, -0.06);
  EXPECT_EQ(s.NP.IfSet_VL_or_Vrest, 2);
  EXPECT_EQ(s.inputs().samples.NSmpls, 10);
  EXPECT_EQ(s.inputs().samples.Smpl, 1);
  EXPECT_EQ(s.inputs().samples.scx_Smpl, 0.001);
  EXPECT_EQ(s.inputs().samples.scy_Smpl, -1);
  EXPECT_EQ(s.run.Iind, 0);
  // The constants of the built-in fit, and the read-out's reversal.
  EXPECT_EQ(s.NP.gNaR, 44);
  EXPECT_EQ(s.NP.a1NaR, 0.0191);
  EXPECT_EQ(s.NP.d4NaR, -1);
  EXPECT_EQ(s.NP.gK, 0.8);
  EXPECT_EQ(s.NP.b3K, 6.3);
  EXPECT_EQ(s.NP.VNaR, 0.041);
  // The read-out's reversal is taken from VNaR.
  EXPECT_EQ(s.run.Vrev_g, 0.041);
  EXPECT_EQ(s.run.KeepParams, 1);
  EXPECT_EQ(s.fit.FitTable[7].low, 0);  // b1NaR
  EXPECT_EQ(s.fit.FitTable[9].low, 0);  // b3NaR
  EXPECT_EQ(s.fit.FitTable[8].low, 0.5);
  EXPECT_EQ(s.run.n_Draw, 5);
  EXPECT_EQ(s.run.n_Write, 5);
  // The ASSERT stops the run before substr, which would get a wrapped start if the name were
  // shorter than 7 characters.
  ASSERT_GE(s.DataDir.size(), 7u);
  EXPECT_EQ(s.DataDir.substr(s.DataDir.size() - 7), "Torvan/");
}

TEST(Defaults, DefaultParametersAloneAreTheMiglioreCurrentClamp) {
  Session s;
  SetDefaultParameters(s);
  EXPECT_EQ(s.NP.HH_type, "Migliore");
  EXPECT_EQ(s.NP.If_I_V_or_g, 2);
  EXPECT_EQ(s.NP.gNa, 32);
  EXPECT_EQ(s.NP.n_AP, 0.17);  // the preset's "1-point" value replaces 0.5
  EXPECT_EQ(s.run.Iind, 100);
  EXPECT_EQ(s.run.t_end, 0.02);
  // 0.02 s at 5e-5 s a step is 400 steps.
  EXPECT_EQ(s.run.NSteps, 400);
  EXPECT_EQ(s.NP.IfBlockNaR, 1);
  EXPECT_EQ(s.run.KeepParams, 0);
}

TEST(Defaults, FileLoadClearsTheStimulusFrequencyOfABuiltInSample) {
  Session s;
  SetDefaultParameters(s);
  SetDefaultConfiguration(s);
  s.inputs().samples.Smpl = 8;  // two pulses at 259.7 Hz
  LoadSampleParameters(s);
  // Sample 8 sets a pulse frequency. If SetDefaultParameters kept it, a file loaded after sample 8
  // would still send the pulse train.
  ASSERT_GT(s.run.Freq_Iind, 0);
  SetDefaultParameters(s);  // the first step of every file load
  EXPECT_EQ(s.run.Freq_Iind, 0);
}

TEST(Defaults, KeepParamsKeepsTheCurrentSlowSodiumConstants) {
  Session s = StartUp();
  s.run.KeepParams = 0;  // as after a file load
  s.NP.a1NaR = 0.5;
  // With KeepParams 0 the table's constants are written, and KeepParams is then set to 1. With
  // KeepParams 1, gNaR, the a/b/c/d constants, VNaR (and so Vrev_g) and fit entry 7 are kept,
  // while the other presets are still applied.
  SetDefaultConfiguration(s);
  EXPECT_EQ(s.NP.a1NaR, 0.0191);  // the table again
  EXPECT_EQ(s.run.KeepParams, 1);
  s.NP.a1NaR = 0.5;
  s.NP.gNaR = 50;
  s.NP.VNaR = 0.045;
  s.fit.FitTable[7].low = 0.3;
  SetDefaultConfiguration(s);  // the second time the constants stay
  EXPECT_EQ(s.NP.a1NaR, 0.5);
  EXPECT_EQ(s.NP.gNaR, 50);
  EXPECT_EQ(s.run.Vrev_g, 0.045);
  EXPECT_EQ(s.fit.FitTable[7].low, 0.3);
  EXPECT_EQ(s.NP.gNa, 120);  // the rest is the squid-axon preset
}

// The two-sample file of the format description.
constexpr const char* kTwoSamples =
    "CommonParametersFromFile\n"
    "  HH_type:='Calmar'; HH_order:='1-point';\n"
    "  NSmpls:=2; IfDataIn1column:=0; If_I_V_or_g:=3;\n"
    "HodgkinPhysParameters\n"
    "  Vrest:=-0.06; gK:=0.8; VK:=-0.077;  // volts\n"
    "KeepParams=0\n"
    "  KeepParams:=1;\n"
    "ParametersFromFile\n"
    "  SmplFile[Smpl]:='gNa-40.d'; Vh:=-0.04; t_end:=0.01;\n"
    "ParametersFromFile2\n"
    "  SmplFile[Smpl]:='gNa-20.d'; Vh:=-0.02; t_end:=0.01;\n"
    "end.\n";

// The test writes the text as p.id in a fresh folder and loads it through workDir and
// ParamFileName, starting from the start-up state.
struct LoadedFile {
  test::TempDir dir;
  Session s = StartUp();
  void Load(const std::string& text) {
    dir.Write("p.id", text);
    s.workDir = dir.path().string();
    s.ParamFileName = "p.id";
    LoadParameterFile(s);
  }
};

TEST(LoadParameterFile, AppliesSectionsInOrderAndLeavesSamplesForLater) {
  LoadedFile f;
  Session& s = f.s;
  s.NP.gL = 123;  // nothing of the previous state survives a load
  f.Load(kTwoSamples);
  EXPECT_EQ(s.NP.HH_type, "Calmar");
  // The Calmar preset sets gNa 120 and gL 0.3. The later HodgkinPhysParameters section then puts
  // gK at 0.8 over the preset's value.
  EXPECT_EQ(s.NP.gNa, 120);  // the Calmar preset ran after the common section
  EXPECT_EQ(s.NP.gL, 0.3);
  EXPECT_EQ(s.NP.gK, 0.8);
  EXPECT_EQ(s.NP.Vrest, -0.06);
  EXPECT_EQ(s.inputs().samples.NSmpls, 2);
  EXPECT_EQ(s.NP.If_I_V_or_g, 3);
  EXPECT_EQ(s.run.KeepParams, 1);
  EXPECT_EQ(s.inputs().samples.Smpl, 1);
  EXPECT_EQ(s.inputs().samples.SmplFile[1], "");  // sample sections wait for their run
  // The default t_end still holds, because no sample section has been applied yet.
  EXPECT_EQ(s.run.t_end, 0.02);
  // Each assignment is recorded as written and in order. The "// volts" comment and the section
  // marker lines are not recorded.
  EXPECT_EQ(s.logs.ParamsMemo,
            (Lines{"HH_type:='Calmar';", "HH_order:='1-point';", "NSmpls:=2;", "IfDataIn1column:=0;",
                   "If_I_V_or_g:=3;", "Vrest:=-0.06;", "gK:=0.8;", "VK:=-0.077;", "KeepParams:=1;"}));

  LoadSampleParameters(s);
  EXPECT_EQ(s.inputs().samples.SmplFile[1], "gNa-40.d");
  EXPECT_EQ(s.run.Vh, -0.04);
  // 0.01 s at 5e-5 s a step is 200 steps.
  EXPECT_EQ(s.run.NSteps, 200);  // follows t_end at once
  s.inputs().samples.Smpl = 2;
  LoadSampleParameters(s);
  EXPECT_EQ(s.inputs().samples.SmplFile[2], "gNa-20.d");
  EXPECT_EQ(s.run.Vh, -0.02);
  // File names are kept per sample, so loading sample 2 leaves sample 1's name in place.
  EXPECT_EQ(s.inputs().samples.SmplFile[1], "gNa-40.d");
}

// The command line's assignments hold over each sample's own settings, from a
// file's sample section or a built-in row; a value the sample leaves alone is
// not put back (a fit moves it), and an operation is never repeated.
TEST(LoadSampleParameters, OverridesHoldOverTheSamplesOwnSettings) {
  LoadedFile f;
  Session& s = f.s;
  f.Load(kTwoSamples);
  // The third entry is an operation, not a value. gK staying at 7 shows it was not run again for
  // either sample.
  s.setOverrides = {"t_end=0.004", "gNaR=50", "HodgkinPhysParameters(NP)=1"};
  s.NP.gNaR = 61;  // moved by a fit since the assignment
  s.NP.gK = 7;     // the preset would reset it
  for (int k : {1, 2}) {
    s.inputs().samples.Smpl = k;
    LoadSampleParameters(s);
    EXPECT_EQ(s.run.t_end, 0.004) << k;
    // 0.004 s at 5e-5 s a step is 80 steps.
    EXPECT_EQ(s.run.NSteps, 80) << k;
    EXPECT_EQ(s.run.Vh, k == 1 ? -0.04 : -0.02);  // the rest of the section applies
  }
  EXPECT_EQ(s.NP.gNaR, 61);
  EXPECT_EQ(s.NP.gK, 7);

  // The built-in rows take overrides in the same way. Sample 6's own t_end still applies because
  // the override names only Vh.
  Session b = StartUp();
  b.setOverrides = {"Vh=-0.03"};
  for (int k : {1, 6}) {
    b.inputs().samples.Smpl = k;
    LoadSampleParameters(b);
    EXPECT_EQ(b.run.Vh, -0.03) << k;
  }
  EXPECT_EQ(b.run.t_end, 0.005);  // sample 6's own
}

TEST(LoadParameterFile, FamilyNamedAfterThePresetTakesEffectOnlyLater) {
  LoadedFile f;
  f.Load("HodgkinPhysParameters HH_type:='Calmar'; KeepParams=0");
  EXPECT_EQ(f.s.NP.HH_type, "Calmar");
  // The preset run after the common part used the HH_type in effect then, the default Migliore,
  // with gNa 32 and VNa 0.055.
  EXPECT_EQ(f.s.NP.gNa, 32);  // the preset was the default "Migliore"
  EXPECT_EQ(f.s.NP.VNa, 0.055);
}

TEST(LoadParameterFile, LastSampleSectionReadsToTheEndWithoutANextMarker) {
  LoadedFile f;
  // Sample 1's section ends at "ParametersFromFile2". Sample 2's end marker never appears, so its
  // section runs to the end of the text and includes gL.
  f.Load("ParametersFromFile Vh:=-0.01; ParametersFromFile2 Vh:=-0.03; gL:=0.5;");
  f.s.inputs().samples.Smpl = 2;
  LoadSampleParameters(f.s);
  EXPECT_EQ(f.s.run.Vh, -0.03);
  EXPECT_EQ(f.s.NP.gL, 0.5);
  f.s.inputs().samples.Smpl = 1;
  LoadSampleParameters(f.s);
  EXPECT_EQ(f.s.run.Vh, -0.01);
}

TEST(LoadParameterFile, SampleSectionMarkers) {
  // Sample 1's marker has no number, and each section ends at the next sample's marker.
  EXPECT_EQ(SampleSectionMarkers(1), std::make_pair(std::string("ParametersFromFile"),
                                                    std::string("ParametersFromFile2")));
  EXPECT_EQ(SampleSectionMarkers(18), std::make_pair(std::string("ParametersFromFile18"),
                                                     std::string("ParametersFromFile19")));
  // Sample 19 is the last one with a section, and it ends at "end.".
  EXPECT_EQ(SampleSectionMarkers(19), std::make_pair(std::string("ParametersFromFile19"), std::string("end.")));
  EXPECT_TRUE(SampleSectionMarkers(0).first.empty());
  EXPECT_TRUE(SampleSectionMarkers(20).first.empty());
}

TEST(LoadParameterFile, SamplesZeroAndTwentyReadNothing) {
  LoadedFile f;
  // The Vh before the first marker belongs to the common part. Samples 0 and 20 have no markers,
  // so neither value is applied and Vh stays at 0.5.
  f.Load("Vh:=-0.05; ParametersFromFile Vh:=-0.01;");
  for (int k : {0, 20}) {
    f.s.inputs().samples.Smpl = k;
    f.s.run.Vh = 0.5;
    LoadSampleParameters(f.s);
    EXPECT_EQ(f.s.run.Vh, 0.5);
  }
}

TEST(LoadParameterFile, UnreadableFileStopsAfterTheDefaults) {
  LoadedFile f;
  f.s.workDir = f.dir.path().string();
  f.s.ParamFileName = "missing.id";
  try {
    LoadParameterFile(f.s);
    FAIL();
  } catch (const Error& e) {
    // The path in the error is workDir joined with the file name.
    EXPECT_EQ(e.kind(), ErrorKind::Input);
    EXPECT_EQ(e.file(), f.dir.File("missing.id"));
  }
  // The defaults were already applied when reading failed, so the built-in configuration from
  // start-up is gone.
  EXPECT_EQ(f.s.NP.HH_type, "Migliore");
  EXPECT_EQ(f.s.NP.If_I_V_or_g, 2);
  f.s.ParamFileName.clear();
  // An empty file name is also refused.
  EXPECT_THROW(LoadParameterFile(f.s), Error);
}

TEST(BuiltinSamples, SettingsOfEachSampleByIon) {
  Session s = StartUp();
  s.inputs().samples.Smpl = 1;
  LoadSampleParameters(s);
  // The file names of the built-in rows are prefixed with DataDir.
  EXPECT_EQ(s.inputs().samples.SmplFile[1], s.DataDir + "gNa-40.d");
  EXPECT_DOUBLE_EQ(s.run.Vh, -0.04);
  EXPECT_EQ(s.run.t_end, 0.01);
  EXPECT_EQ(s.run.NSteps, 200);
  EXPECT_EQ(s.run.t_Iind, 0.05);
  EXPECT_EQ(s.inputs().samples.sc_Simplex, 1.0 / 7);

  s.inputs().samples.Smpl = 8;
  LoadSampleParameters(s);
  EXPECT_EQ(s.inputs().samples.SmplFile[8], s.DataDir + "gNa+0_2steps4_73ms_dt7_7ms.d");
  EXPECT_EQ(s.run.Freq_Iind, 259.74025974);
  EXPECT_EQ(s.inputs().samples.scx_Smpl, 0.0005);
  EXPECT_EQ(s.run.NSteps, 140);

  // FitIon "K" makes the same sample number pick a row of the potassium table.
  s.settings.FitIon = "K";
  s.inputs().samples.Smpl = 1;
  LoadSampleParameters(s);
  EXPECT_EQ(s.inputs().samples.SmplFile[1], s.DataDir + "gK-40_step4_68ms.d");
  EXPECT_EQ(s.run.Vh, -0.04);
  EXPECT_EQ(s.run.t_Iind, 0.00468);
  EXPECT_EQ(s.run.Freq_Iind, 0);
  EXPECT_EQ(s.inputs().samples.scy_Smpl, -1);

  s.run.t_Iind = 0.123;
  s.run.Freq_Iind = 7;
  s.inputs().samples.Smpl = 5;  // leaves the stimulus window as it is
  LoadSampleParameters(s);
  EXPECT_EQ(s.inputs().samples.SmplFile[5], s.DataDir + "zero.d");
  EXPECT_EQ(s.run.t_Iind, 0.123);
  EXPECT_EQ(s.run.Freq_Iind, 7);
  EXPECT_EQ(s.inputs().samples.sc_Simplex, 0.01);

  s.inputs().samples.Smpl = 9;  // K chosen, yet the two-step sodium recording
  LoadSampleParameters(s);
  EXPECT_EQ(s.inputs().samples.SmplFile[9], s.DataDir + "gNa+0_2steps4_73ms_dt10_7ms.d");
}

TEST(BuiltinSamples, SampleElevenSetsConductancesAndTwelveOnNothing) {
  Session s = StartUp();
  s.inputs().samples.Smpl = 11;
  LoadSampleParameters(s);
  EXPECT_EQ(s.NP.gNaR, 130);
  EXPECT_EQ(s.NP.gK, 10);
  EXPECT_EQ(s.NP.gL, 0.1);
  EXPECT_EQ(s.NP.VL, -0.07);
  EXPECT_EQ(s.NP.IfBlockK, 0);
  EXPECT_EQ(s.NP.IfBlockPass, 0);
  EXPECT_EQ(s.inputs().samples.SmplFile[11], "NoFile");
  // Samples 12 to 20 have no row. Each is compared with a copy taken just before its load, so none
  // of them may change NP, the file names or t_end.
  for (int k = 12; k <= 20; ++k) {
    const Session before = s;
    s.inputs().samples.Smpl = k;
    LoadSampleParameters(s);
    EXPECT_EQ(s.NP, before.NP);
    EXPECT_EQ(s.inputs().samples.SmplFile, before.inputs().samples.SmplFile);
    EXPECT_EQ(s.run.t_end, before.run.t_end);
  }
}

}  // namespace
}  // namespace hhlab
