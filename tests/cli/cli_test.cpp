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

#include "support/full_folder.h"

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

  // The program under test: the one built with the tests, or HHLAB_EXE from
  // the environment (to run these tests against another build).
  static std::string Exe() {
    const char* other = std::getenv("HHLAB_EXE");
    return other && *other ? other : HHLAB_EXE;
  }
  // Runs hhlab with the arguments in the test's folder.
  Result Hhlab(const std::string& args) {
    const std::string cmd = "cd '" + dir.string() + "' && '" + Exe() + "' " + args + " > out.txt 2> err.txt";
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
        "  [ -n \"$(ls -A | grep -v -x -e out.txt -e err.txt -e v.dat)\" ] && break; sleep 0.01; "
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
