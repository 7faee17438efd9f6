// End-to-end tests of the command line: the built hhlab runs in a temporary
// folder and its output and files are read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "cli_fixture.h"
#include "support/full_folder.h"

namespace {

namespace fs = std::filesystem;

using Result = hhlab::test::CliResult;
using hhlab::test::Slurp;

class Cli : public hhlab::test::CliTest {
 protected:
  static std::string Example(const std::string& name) { return std::string(HHLAB_SOURCE_DIR) + "/examples/" + name; }
  static double Json(const std::string& json, const std::string& key) { return hhlab::test::JsonNumber(json, key); }
  static int Lines(const std::string& text) { return hhlab::test::CrLfLines(text); }
};

TEST_F(Cli, BuiltInConfigurationAgainstTheShippedSamples) {
  const Result r = Hhlab("run --all-samples --json");
  ASSERT_EQ(r.code, 0) << r.err;
  const double deviation = Json(r.out, "deviation");
  EXPECT_TRUE(std::isfinite(deviation));
  EXPECT_GT(deviation, 1);
  EXPECT_NE(r.out.find("{\"sample\":10,"), std::string::npos);
}

TEST_F(Cli, CalmarFileFiresAtItsRate) {
  const Result r = Hhlab("run -p '" + Example("calmar_spikes.id") + "' --json");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_GE(Json(r.out, "nSpikes"), 5);
  const double f = Json(r.out, "Freq");
  EXPECT_GT(f, 40);
  EXPECT_LT(f, 100);
  EXPECT_GT(Json(r.out, "Vpeak"), 0.01);
  // The text summary says the same.
  const Result t = Hhlab("run -p '" + Example("calmar_spikes.id") + "'");
  EXPECT_NE(t.out.find("nSpikes = "), std::string::npos);
}

TEST_F(Cli, WritingModesAndTheirColumns) {
  struct Case {
    int mode;
    int fields;
    std::string columns;
  };
  for (const Case& c : {Case{1, 2, "1-t(ms)  2-V(mV)"}, Case{2, 3, "2-Exp.Curve(Volts or pA)"},
                        Case{3, 3, "2-mmR  3-hhR"}, Case{4, 2, "2-INA"}}) {
    const std::string out = "mode" + std::to_string(c.mode) + ".dat";
    const Result r = Hhlab("run -p '" + Example("calmar_spikes.id") + "' --set t_end=0.01 --write-mode " +
                           std::to_string(c.mode) + " --output " + out + " --var INA --json");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(c.columns), std::string::npos) << r.out;
    const std::string text = Slurp(dir / out);
    EXPECT_EQ(Lines(text), 200 / 5) << c.mode;  // t_end / dt steps, one line every n_Write = 5
    std::istringstream first(text.substr(0, text.find("\r\n")));
    int fields = 0;
    for (std::string f; first >> f;) ++fields;
    EXPECT_EQ(fields, c.fields) << c.mode;
  }
}

TEST_F(Cli, SectionsAndNumberRulesOfAParameterFile) {
  Write("rules.id",
        "Iind:=999;  // before any marker: not applied\r\n"
        "CommonParametersFromFile\r\n"
        "  HH_type:=Passive; If_I_V_or_g:=2; NSmpls:=1;\r\n"
        "HodgkinPhysParameters\r\n"
        "KeepParams=0\r\n"
        "  t_Iind:=1E-2;  t_IindShift:=1e-3;\r\n"
        "ParametersFromFile\r\n"
        "  SmplFile[Smpl]:='NoFile'; t_end:=0.003;\r\n"
        "end.\r\n");
  const Result r = Hhlab("run -p rules.id --log");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.find("Iind:=999;"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("t_Iind:="), std::string::npos) << r.out;  // 1E-2 is text: ignored for a number key
  EXPECT_NE(r.out.find("t_IindShift:=1e-3;"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("HH_type:='Passive';"), std::string::npos) << r.out;  // quoted in the log
}

TEST_F(Cli, BadInputIsReportedWithFileAndLine) {
  Write("bad.id", "CommonParametersFromFile\r\n  HH_type:='Calmar';\r\nHodgkinPhysParameters\r\n  gL:0.1;\r\n");
  Result r = Hhlab("run -p bad.id");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("bad.id:4: Bad format of input file"), std::string::npos) << r.err;

  Write("conv.id", "CommonParametersFromFile\r\n  NSmpls:=2.5;\r\n");
  r = Hhlab("run -p conv.id");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("conv.id:2:"), std::string::npos) << r.err;

  Write("nosample.id", "CommonParametersFromFile\r\n HH_type:='Passive';\r\nParametersFromFile\r\n"
                       " SmplFile[Smpl]:='nosuch.d';\r\nend.\r\n");
  r = Hhlab("run -p nosample.id");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("nosuch.d"), std::string::npos) << r.err;
}

TEST_F(Cli, ARunCutByTheStepLimitSaysSo) {
  // 1 s at dt = 0.5 us needs 2000000 steps; a run makes 1000000 and ends at 500 ms.
  const std::string p = "run -p '" + Example("passive_charging.id") + "' --json --set dt=5e-7 ";
  Result r = Hhlab(p + "--set t_end=1");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("note: t_end = 1000.00 ms needs 2000000 steps of dt = 5e-07 s; a run makes at most 1000000 "
                       "steps and ends at t = 500.00 ms"),
            std::string::npos)
      << r.err;
  r = Hhlab(p + "--set t_end=0.5");  // exactly the limit: nothing cut
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err.find("note:"), std::string::npos) << r.err;
}

TEST_F(Cli, SetRefusesUnknownNamesAndValuesOutOfRange) {
  Result r = Hhlab("run --set gNA=10");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("gNa"), std::string::npos) << r.err;  // the closest valid name
  r = Hhlab("run --set dt=-1e-5");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("dt"), std::string::npos) << r.err;
  r = Hhlab("run --set HH_order=2-points --set ro=0");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("ro"), std::string::npos) << r.err;
  r = Hhlab("run --set dt=2e-5 --json");
  EXPECT_EQ(r.code, 0) << r.err;
}

TEST_F(Cli, AFailedRunLeavesTheEarlierOutputWhole) {
  const std::string calmar = "run -p '" + Example("calmar_spikes.id") + "' --set t_end=0.005 ";
  ASSERT_EQ(Hhlab(calmar + "--write-mode 1 --output v.dat").code, 0);
  const std::string before = Slurp(dir / "v.dat");
  ASSERT_GT(Lines(before), 0);
  Write("nosample.id", "CommonParametersFromFile\r\n HH_type:='Passive';\r\nParametersFromFile\r\n"
                       " SmplFile[Smpl]:='nosuch.d';\r\nend.\r\n");
  EXPECT_EQ(Hhlab("run -p nosample.id --write-mode 1 --output v.dat").code, 2);
  EXPECT_EQ(Slurp(dir / "v.dat"), before);
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// A parameter file keeps the rules --set keeps: a value out of range is bad
// input at its file and line, nothing runs and no earlier output is replaced.
TEST_F(Cli, AFileValueOutOfRangeIsBadInputAtItsLine) {
  const std::string head = "CommonParametersFromFile\r\n  HH_type:='Calmar';\r\nHodgkinPhysParameters\r\n";
  const std::vector<std::pair<std::string, std::string>> cases{
      {"  t_end:=0;\r\n", "t_end"},
      {"  t_end:=-0.1;\r\n", "t_end"},
      {"  Square:=0;\r\n", "Square"},
      {"  sc_Simplex:=0;\r\n", "sc_Simplex"},
      {"  HH_order:='3-points';\r\n", "HH_order"},
      {"  a3NaR:=0;\r\n", "a3NaR"},
      {"  ro:=0; HH_order:='2-points';\r\n", "2-points"},
  };
  const std::string calmar = "run -p '" + Example("calmar_spikes.id") + "' --set t_end=0.005 ";
  ASSERT_EQ(Hhlab(calmar + "--write-mode 1 --output v.dat").code, 0);
  const std::string before = Slurp(dir / "v.dat");
  for (const auto& [line, named] : cases) {
    Write("bad.id", head + line);
    const Result r = Hhlab("run -p bad.id --write-mode 1 --output v.dat");
    EXPECT_EQ(r.code, 2) << line << r.err;
    EXPECT_NE(r.err.find("bad.id:4: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
    EXPECT_EQ(Slurp(dir / "v.dat"), before) << line;
  }
}

// Finite but absurd values: the run stops at the step that left the numbers,
// exits with 4, and the earlier output stays whole.
TEST_F(Cli, ARunThatLeavesTheNumbersExitsWithItsOwnCode) {
  const std::string calmar = "run -p '" + Example("calmar_spikes.id") + "' --set t_end=0.02 ";
  ASSERT_EQ(Hhlab(calmar + "--write-mode 1 --output v.dat").code, 0);
  const std::string before = Slurp(dir / "v.dat");
  for (const char* set : {"Iind=1e308", "Cm=1e-300", "gK=1e308", "dt=0.005"}) {
    const Result r = Hhlab(calmar + "--set " + set + " --write-mode 1 --output v.dat --json");
    EXPECT_EQ(r.code, 4) << set << ": " << r.out << r.err;
    EXPECT_NE(r.err.find("at step "), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("null"), std::string::npos) << r.out;
    EXPECT_EQ(Slurp(dir / "v.dat"), before) << set;
  }
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  // A time step longer than the run is refused before it starts.
  EXPECT_EQ(Hhlab(calmar + "--set dt=1").code, 2);
  // A fit whose runs diverge stops the same way instead of iterating to the limit.
  const Result fit = Hhlab("fit -p '" + Example("calmar_spikes.id") + "' --mark gK --set t_end=0.01 --set Cm=1e-300");
  EXPECT_EQ(fit.code, 4) << fit.out << fit.err;
  EXPECT_NE(fit.err.find("at step 1 "), std::string::npos) << fit.err;
}

TEST_F(Cli, OptionsRefuseValuesTheyCannotUse) {
  for (const char* tolerance : {"inf", "nan", "-1e-4"}) {
    const Result r = Hhlab(std::string("fit --mark gNaR --tolerance ") + tolerance);
    EXPECT_EQ(r.code, 2) << tolerance << ": " << r.out;
    EXPECT_EQ(r.out.find("converged"), std::string::npos) << r.out;
  }
  EXPECT_EQ(Hhlab("run --seed -1").code, 2);
  EXPECT_EQ(Hhlab("run --seed 7").code, 0);
}

TEST_F(Cli, FitSavesAFileThatReproducesItsDeviation) {
  const Result fit = Hhlab("fit --mark gNaR --mark VNaR --tolerance 1e-6 --save fitted.id --json");
  ASSERT_EQ(fit.code, 0) << fit.err;
  const double start = Json(fit.out, "start"), best = Json(fit.out, "best");
  EXPECT_LT(best, start);
  EXPECT_NE(fit.err.find("nfunk="), std::string::npos);  // progress lines, on stderr with --json
  const Result run = Hhlab("run -p fitted.id --all-samples --json");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NEAR(Json(run.out, "deviation"), best, 1e-9 * best);

  // Each sample's section stands alone: a sample run by itself gives the
  // deviation it has among all the others.
  const std::regex each("\\{\"sample\":([0-9]+),\"RmsDev\":([^,]+),");
  int samples = 0;
  for (auto m = std::sregex_iterator(run.out.begin(), run.out.end(), each); m != std::sregex_iterator(); ++m) {
    ++samples;
    const std::string k = (*m)[1];
    const double all = std::stod((*m)[2]);
    const Result alone = Hhlab("run -p fitted.id --sample " + k + " --json");
    ASSERT_EQ(alone.code, 0) << alone.err;
    EXPECT_NEAR(Json(alone.out, "RmsDev"), all, 1e-9 * all) << "sample " << k;
  }
  EXPECT_EQ(samples, 10);
}

// Only the second sample sets t_end: the first runs with what the second
// leaves. The fit's start value is the objective's own, so a parameter that
// changes nothing (no A-type K current in this model) leaves the deviation
// where it started, and the saved file reproduces it.
TEST_F(Cli, FitStartValueIsTheObjectivesOwn) {
  fs::copy_file(Example("gNa-40.d"), dir / "gNa-40.d");
  fs::copy_file(Example("gNa-20.d"), dir / "gNa-20.d");
  Write("two.id",
        "CommonParametersFromFile\r\n  HH_type:='Calmar'; NSmpls:=2; IfDataIn1column:=0; If_I_V_or_g:=3;\r\n"
        "HodgkinPhysParameters\r\n  Vrest:=-0.06;\r\nKeepParams=0\r\n  KeepParams:=1;\r\n"
        "ParametersFromFile\r\n  SmplFile[Smpl]:='gNa-40.d'; Vh:=-0.04;\r\n"
        "ParametersFromFile2\r\n  SmplFile[Smpl]:='gNa-20.d'; Vh:=-0.02; t_end:=0.005;\r\nend.\r\n");
  const Result fit = Hhlab("fit -p two.id --mark gKA --save fitted.id --json");
  ASSERT_EQ(fit.code, 0) << fit.err;
  const double start = Json(fit.out, "start"), best = Json(fit.out, "best");
  EXPECT_GT(start, 0);
  EXPECT_EQ(start, best);
  const Result run = Hhlab("run -p fitted.id --all-samples --json");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NEAR(Json(run.out, "deviation"), best, 1e-9 * best);
}

// --set holds for every sample: a sample's own settings (built-in rows or a
// file's sample section) do not undo it, and a fit still moves a parameter
// given with --set.
TEST_F(Cli, SetHoldsOverEachSamplesOwnSettings) {
  Write("one.id",
        "CommonParametersFromFile\r\n  HH_type:='Calmar'; NSmpls:=1; If_I_V_or_g:=3;\r\n"
        "HodgkinPhysParameters\r\n  Vrest:=-0.06;\r\nKeepParams=0\r\n"
        "ParametersFromFile\r\n  SmplFile[Smpl]:='NoFile'; Vh:=-0.04; t_end:=0.01; t_Iind:=0.05;\r\nend.\r\n");
  struct Case {
    std::string args;
    int lines;      // t_end / dt / n_Write
    double lastmV;  // the clamped voltage at the end
  };
  for (const Case& c : {Case{"--set t_end=0.004", 16, -40}, Case{"--set Vh=-0.03", 40, -30},
                        Case{"-p one.id --set t_end=0.006 --set Vh=-0.01", 24, -10}}) {
    const Result r = Hhlab("run " + c.args + " --write-mode 1 --output v.dat");
    ASSERT_EQ(r.code, 0) << c.args << ": " << r.err;
    const std::string text = Slurp(dir / "v.dat");
    EXPECT_EQ(Lines(text), c.lines) << c.args;
    const std::string last = text.substr(text.rfind("\r\n", text.size() - 3) + 2);
    std::istringstream fields(last);
    double t = 0, V = 0;
    fields >> t >> V;
    EXPECT_NEAR(V, c.lastmV, 1e-6) << c.args;
  }
  const Result fit = Hhlab("fit --set gNaR=50 --mark gNaR --tolerance 0.01 --json");
  ASSERT_EQ(fit.code, 0) << fit.err;
  EXPECT_NE(Json(fit.out, "gNaR"), 50);
}

// Sample names in a parameter file are found beside it, wherever the command
// runs; a shipped recording that stands in for a missing one is noted.
TEST_F(Cli, SamplesAreFoundBesideTheParameterFile) {
  fs::create_directories(dir / "exp");
  const std::string file =
      "CommonParametersFromFile\r\n  HH_type:='Calmar'; NSmpls:=1; IfDataIn1column:=0; If_I_V_or_g:=3;\r\n"
      "HodgkinPhysParameters\r\nKeepParams=0\r\nParametersFromFile\r\n  Vh:=-0.04; t_end:=0.01;";
  Write("exp/recorded.id", file + " SmplFile[Smpl]:='gNa-40.d';\r\nend.\r\n");
  Write("exp/none.id", file + " SmplFile[Smpl]:='NoFile';\r\nend.\r\n");
  Write("exp/gNa-40.d", "0 0\r\n100 0\r\n");  // a flat recording: the same as none
  Write("exp/shipped.id", file + " SmplFile[Smpl]:='gNa-20.d';\r\nend.\r\n");
  const Result recorded = Hhlab("run -p exp/recorded.id --json"), none = Hhlab("run -p exp/none.id --json");
  ASSERT_EQ(recorded.code, 0) << recorded.err;
  ASSERT_EQ(none.code, 0) << none.err;
  EXPECT_EQ(Json(recorded.out, "RmsDev"), Json(none.out, "RmsDev"));
  EXPECT_EQ(recorded.err.find("note"), std::string::npos) << recorded.err;

  const Result shipped = Hhlab("run -p exp/shipped.id --json");
  ASSERT_EQ(shipped.code, 0) << shipped.err;
  EXPECT_NE(shipped.err.find("note: Sample 1: gNa-20.d is not in"), std::string::npos) << shipped.err;
  EXPECT_NE(shipped.err.find("stands in"), std::string::npos) << shipped.err;
}

// The per-step file of a shipped sample goes to the working directory, never
// into the data folder.
TEST_F(Cli, PerStepOutputGoesToTheWorkingDirectory) {
  const fs::path data = dir / "data";
  fs::create_directories(data);
  fs::copy_file(std::string(HHLAB_SOURCE_DIR) + "/data/Torvan/gNa-40.d", data / "gNa-40.d");
  fs::create_directories(dir / "out");
  const Result r = Hhlab("run --sample 1 --per-step-output --dir out --json", "HHLAB_DATA_DIR='" + data.string() + "' ");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "out" / "gNa-40.dat"));
  EXPECT_FALSE(fs::exists(data / "gNa-40.dat"));
  EXPECT_NE(r.out.find((dir / "out" / "gNa-40.dat").string()), std::string::npos) << r.out;
}

// A fit whose runs all end before the comparison starts has nothing to
// minimise: bad input, said in words.
TEST_F(Cli, FitThatComparesNothingIsRefused) {
  const Result r = Hhlab("fit --set t_IindShift=0.01 --mark gNaR");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("Nothing was compared"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("t_IindShift = 10.000 ms"), std::string::npos) << r.err;
}

// Noise of the injected current: switched on with --noise current, drawn from
// the seed, which every output records.
TEST_F(Cli, NoiseOfTheInjectedCurrentFollowsTheSeed) {
  const std::string calmar = "run -p '" + Example("calmar_spikes.id") + "' --set t_end=0.03 --json ";
  const std::string noisy = calmar + "--noise current --set NoiseToSignal=0.5 ";
  struct Case {
    std::string a, b;
    bool same;
  };
  for (const Case& c : {Case{noisy + "--seed 3", noisy + "--seed 4", false}, Case{noisy + "--seed 3", noisy + "--seed 3", true},
                        Case{calmar + "--seed 3", calmar + "--seed 4", true}}) {
    const Result a = Hhlab(c.a), b = Hhlab(c.b);
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(Json(a.out, "RmsDev") == Json(b.out, "RmsDev"), c.same) << c.a << " / " << c.b;
  }
  EXPECT_EQ(Json(Hhlab(noisy + "--seed 7").out, "seed"), 7);
  EXPECT_NE(Hhlab("run --seed 7 --log").out.find("// seed 7, noise conductance"), std::string::npos);
  const Result fit = Hhlab("fit --mark gNaR --tolerance 0.01 --seed 9 --save fitted.id");
  ASSERT_EQ(fit.code, 0) << fit.err;
  EXPECT_NE(Slurp(dir / "fitted.id").find("// Random numbers: seed 9"), std::string::npos);
  // Noise asked for without an amplitude would change nothing.
  const Result quiet = Hhlab(calmar + "--noise current");
  EXPECT_EQ(quiet.code, 2);
  EXPECT_NE(quiet.err.find("NoiseToSignal"), std::string::npos) << quiet.err;
}

TEST_F(Cli, FitRefusesWhatItCannotDo) {
  EXPECT_EQ(Hhlab("fit --mark nosuch").code, 2);
  std::string all;
  for (const char* n : {"tau_m", "ro", "gNaR", "a1NaR", "a2NaR", "a3NaR", "b1NaR", "b2NaR", "b3NaR", "c1NaR",
                        "c2NaR", "c3NaR", "d1NaR", "d2NaR", "d3NaR", "VNaR"})
    all += std::string(" --mark ") + n;
  const Result r = Hhlab("fit" + all);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("at most 15"), std::string::npos) << r.err;
}

TEST_F(Cli, SettingsSaveAndRestore) {
  ASSERT_EQ(Hhlab("settings save --set gNaR=33").code, 0);
  EXPECT_TRUE(fs::exists(dir / "settings.bak"));
  EXPECT_TRUE(fs::exists(dir / "safeArrs.bak"));
  Result r = Hhlab("settings restore");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Calmar"), std::string::npos);
  fs::resize_file(dir / "safeArrs.bak", 100);
  r = Hhlab("settings restore");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("safeArrs.bak"), std::string::npos) << r.err;
  // A backup whose values break their rules (an edited NSmpls) is bad input too.
  ASSERT_EQ(Hhlab("settings save").code, 0);
  std::string text = Slurp(dir / "settings.bak");
  const size_t second = text.find("\r\n") + 2;  // the integers: iStep NSteps Smpl NSmpls ...
  std::istringstream ints(text.substr(second, text.find("\r\n", second) - second));
  std::string iStep, NSteps, Smpl, rest;
  ints >> iStep >> NSteps >> Smpl;
  std::getline(ints, rest);
  rest = rest.substr(rest.find(' ', 1));  // drops NSmpls
  text.replace(second, text.find("\r\n", second) - second, iStep + " " + NSteps + " 99" + " -7" + rest);
  Write("settings.bak", text);
  r = Hhlab("settings restore");
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_NE(r.err.find("settings.bak"), std::string::npos) << r.err;
}

TEST_F(Cli, HelpForEveryCommand) {
  for (const char* cmd : {"run", "fit", "settings", "params"}) {
    const Result r = Hhlab(std::string(cmd) + " --help");
    EXPECT_EQ(r.code, 0) << cmd;
    EXPECT_NE(r.out.find("--"), std::string::npos) << cmd;
  }
  EXPECT_EQ(Hhlab("").code, 2);
  EXPECT_EQ(Hhlab("nosuch").code, 2);
  // The exit codes are listed where a user looks first.
  for (const char* help : {"--help", "run --help", "fit --help"})
    EXPECT_NE(Hhlab(help).out.find("4 a computation that became NaN or infinite"), std::string::npos) << help;
}

// hhlab sets up only the subcommand named first: each one that the general
// help lists must still be found by its name, with its own help.
TEST_F(Cli, EveryListedCommandAnswersToItsName) {
  const Result all = Hhlab("--help");
  ASSERT_EQ(all.code, 0);
  std::istringstream lines(all.out.substr(all.out.find("Subcommands:")));
  std::string line;
  std::getline(lines, line);
  std::vector<std::string> names;
  while (std::getline(lines, line) && !line.empty() && line[0] == ' ') {
    std::istringstream words(line);
    std::string name;
    words >> name;
    names.push_back(name);
  }
  ASSERT_GE(names.size(), 12u) << all.out;
  for (const std::string& name : names) {
    const Result r = Hhlab(name + " --help");
    EXPECT_EQ(r.code, 0) << name << ": " << r.err;
    EXPECT_NE(r.out.find(" " + name + " [OPTIONS]"), std::string::npos) << name << ": " << r.out.substr(0, 200);
  }
}

// Files in the test's folder other than the given ones.
std::vector<std::string> Others(const fs::path& dir, const std::vector<std::string>& known) {
  std::vector<std::string> others;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
  }
  return others;
}

TEST_F(Cli, SigintAndSigtermStopARunAndLeaveNoTemporary) {
  // A run of 10^6 steps writing every step (20 MB). Once its temporary
  // exists it is under way: it is held, sent the signal and released, so that
  // the signal always arrives during the run.
  struct Case {
    const char* signal;
    int code;
  };
  for (const Case& c : {Case{"INT", 130}, Case{"TERM", 143}}) {
    Write("v.dat", "earlier\r\n");
    fs::remove(dir / "code.txt");  // the folder holds only the known files until the run starts
    const std::string script =
        "cd '" + dir.string() + "' && { '" + Exe() + "' run -p '" + Example("calmar_spikes.id") +
        "' --set t_end=100 --set n_Write=1 --write-mode 1 --output v.dat > out.txt 2> err.txt & pid=$!; "
        "for i in $(seq 1 1000); do "
        "  [ -n \"$(ls -A | grep -v -x -e out.txt -e err.txt -e v.dat -e code.txt)\" ] && break; sleep 0.01; "
        "done; kill -STOP $pid; kill -" + std::string(c.signal) + " $pid; kill -CONT $pid; wait $pid; echo $? > code.txt; }";
    ASSERT_EQ(std::system(script.c_str()), 0);
    EXPECT_EQ(std::stoi(Slurp(dir / "code.txt")), c.code) << c.signal;
    EXPECT_NE(Slurp(dir / "err.txt").find("stopped at t ="), std::string::npos) << Slurp(dir / "err.txt");
    EXPECT_TRUE(Slurp(dir / "v.dat") == "earlier\r\n") << c.signal << ": v.dat replaced, " << fs::file_size(dir / "v.dat")
                                                     << " bytes";
    EXPECT_EQ(Others(dir, {"out.txt", "err.txt", "v.dat", "code.txt"}), std::vector<std::string>{}) << c.signal;
  }
}

TEST_F(Cli, AnOutputOntoAPipeOrADeviceIsRefused) {
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::vector<std::string> names = {"pipe"};
  // A second null device where mknod is allowed (as root): the same as
  // --output /dev/null, without risking the real one.
  if (::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) names.push_back("null");
  for (const std::string& name : names) {
    const auto type = fs::symlink_status(dir / name).type();
    const Result r = Hhlab("run -p '" + Example("calmar_spikes.id") + "' --set t_end=0.005 --write-mode 1 --output " + name);
    EXPECT_EQ(r.code, 2) << name << ": " << r.err;
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    EXPECT_EQ(fs::symlink_status(dir / name).type(), type) << name;
  }
}

TEST_F(Cli, OutputNamesAsLongAsTheFolderTakesAndNotInUtf8) {
  const std::string calmar = "run -p '" + Example("calmar_spikes.id") + "' --set t_end=0.005 --write-mode 1 --json ";
  const std::string longName = std::string(246, 'v') + ".dat";  // 250 characters
  Result r = Hhlab(calmar + "--output " + longName);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / longName));

  // Latin-1 bytes (not UTF-8) beside a UTF-8 letter: the JSON stays valid
  // UTF-8, the stray bytes become U+FFFD, the letter stays.
  const std::string name = "caf\xe9-\xc3\xa9-\xff.dat";
  r = Hhlab(calmar + "--output '" + name + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / name));
  EXPECT_NE(r.out.find("caf\\ufffd-\xc3\xa9-\\ufffd.dat\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find('\xff'), std::string::npos);
  EXPECT_EQ(r.out.find('\xe9'), std::string::npos);
}

TEST_F(Cli, BadInputFilesExitWith2) {
  Write("junk.id", "\x01\x7f binary \xfe\xff stuff ;:= {}{");
  Write("empty.id", "");
  Write("brace.id", "CommonParametersFromFile\r\n{ HH_type:='Passive';\r\nParametersFromFile\r\n");
  struct Case {
    const char* args;
    const char* message;
  };
  for (const Case& c : {Case{"run -p junk.id", "names no file"}, Case{"run -p empty.id", "names no file"},
                        Case{"run -p brace.id", "names no file"}, Case{"settings restore", "settings.bak"}}) {
    const Result r = Hhlab(c.args);
    EXPECT_EQ(r.code, 2) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
  }
}

TEST_F(Cli, FitSaveOnAFullDiskNamesTheFileAskedFor) {
  hhlab::test::FullFolder full;
  if (!full.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
  full.Fill();
  const Result r = Hhlab("fit --mark gNaR --tolerance 0.01 --save '" + full.File("fitted.id") + "'");
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find(full.File("fitted.id") + ": "), std::string::npos) << r.err;
  EXPECT_EQ(full.Listing(), std::vector<std::string>{});
}

}  // namespace
