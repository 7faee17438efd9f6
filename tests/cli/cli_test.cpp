// End-to-end tests of the command line: the built hhlab runs in a temporary
// folder and its output and files are read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Result {
  int code;
  std::string out, err;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("hhlab_cli_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs hhlab with the arguments in the test's folder.
  Result Hhlab(const std::string& args) {
    const std::string cmd = "cd '" + dir.string() + "' && '" HHLAB_EXE "' " + args + " > out.txt 2> err.txt";
    const int status = std::system(cmd.c_str());
    return {WEXITSTATUS(status), Slurp(dir / "out.txt"), Slurp(dir / "err.txt")};
  }
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }
  static std::string Example(const std::string& name) { return std::string(HHLAB_SOURCE_DIR) + "/examples/" + name; }

  // A number field of a one-line JSON object.
  static double Json(const std::string& json, const std::string& key) {
    std::smatch m;
    const std::regex re("\"" + key + "\":(-?[0-9.eE+-]+|null)");
    if (!std::regex_search(json, m, re)) return NAN;
    return m[1] == "null" ? NAN : std::stod(m[1]);
  }
  static int Lines(const std::string& text) {
    int n = 0;
    for (size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 2) ++n;
    return n;
  }

  fs::path dir;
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

TEST_F(Cli, FitSavesAFileThatReproducesItsDeviation) {
  const Result fit = Hhlab("fit --mark gNaR --mark VNaR --tolerance 1e-6 --save fitted.id --json");
  ASSERT_EQ(fit.code, 0) << fit.err;
  const double start = Json(fit.out, "start"), best = Json(fit.out, "best");
  EXPECT_LT(best, start);
  EXPECT_NE(fit.err.find("nfunk="), std::string::npos);  // progress lines, on stderr with --json
  const Result run = Hhlab("run -p fitted.id --all-samples --json");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NEAR(Json(run.out, "deviation"), best, 1e-9 * best);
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
}

TEST_F(Cli, HelpForEveryCommand) {
  for (const char* cmd : {"run", "fit", "settings", "params"}) {
    const Result r = Hhlab(std::string(cmd) + " --help");
    EXPECT_EQ(r.code, 0) << cmd;
    EXPECT_NE(r.out.find("--"), std::string::npos) << cmd;
  }
  EXPECT_EQ(Hhlab("").code, 2);
  EXPECT_EQ(Hhlab("nosuch").code, 2);
}

}  // namespace
