// End-to-end tests of hhlab threshold and hhlab stats: the shipped threshold
// tables come out of the command data/README.md gives, the JSON output, and
// bad input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

class AnalysisCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("hhlab_analysis_cli_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
  }
  void TearDown() override { fs::remove_all(dir); }

  Result Hhlab(const std::string& args) {
    const std::string cmd = "cd '" + dir.string() + "' && '" HHLAB_EXE "' " + args + " > stdout.txt 2> stderr.txt";
    const int status = std::system(cmd.c_str());
    return {WEXITSTATUS(status), Slurp(dir / "stdout.txt"), Slurp(dir / "stderr.txt")};
  }
  static std::string Source(const std::string& path) { return "'" + std::string(HHLAB_SOURCE_DIR) + "/" + path + "'"; }

  fs::path dir;
};

TEST_F(AnalysisCli, TheShippedThresholdTablesComeFromTheDocumentedCommand) {
  for (const char* family : {"Lyle", "Chow"}) {
    SCOPED_TRACE(family);
    std::string lower(family);
    lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
    const Result r =
        Hhlab("threshold -p " + Source("examples/" + lower + "_spikes.id") + " --max 2000 --step 10 --dir out");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Slurp(dir / "out" / "VTh(tAP).dat"),
              Slurp(fs::path(HHLAB_SOURCE_DIR) / "data" / ("set_VTh(dVdt)_" + std::string(family) + ".dat")));
  }
}

TEST_F(AnalysisCli, ThresholdPrintsJsonAndWritesTheTraceFileOnRequest) {
  const Result r = Hhlab("threshold -p " + Source("examples/lyle_spikes.id") +
                         " --max 800 --step 400 --write-traces --json --threads 1");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.find("{\"seed\":1,\"threads\":1,\"Iind_max\":800,\"Iind_step\":400,"), 0u) << r.out;
  EXPECT_NE(r.out.find("{\"Iind\":400,\"nSpikes\":2,\"tAP\":"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"traceFile\":\""), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "V_Vlin(t).dat"));
  EXPECT_TRUE(fs::exists(dir / "VTh(tAP).dat"));
}

TEST_F(AnalysisCli, ThresholdRefusesABadStep) {
  for (const char* step : {"0", "-10", "nan"}) {
    const Result r = Hhlab(std::string("threshold --step ") + step);
    EXPECT_EQ(r.code, 2) << step << ": " << r.err;
    EXPECT_FALSE(fs::exists(dir / "VTh(tAP).dat"));
  }
}

}  // namespace
