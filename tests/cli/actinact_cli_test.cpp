// End-to-end tests of hhlab actinact: the four files, the thread count not
// mattering, and bad input.
#include <gtest/gtest.h>
#include <unistd.h>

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

int CrLfLines(const std::string& text) {
  int n = 0;
  for (size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 2) ++n;
  return n;
}

class ActInactCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("hhlab_actinact_cli_" + std::to_string(::getpid()) + "_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
  }
  void TearDown() override { fs::remove_all(dir); }

  Result Hhlab(const std::string& args) {
    const std::string cmd = "cd '" + dir.string() + "' && '" HHLAB_EXE "' " + args + " > stdout.txt 2> stderr.txt";
    const int status = std::system(cmd.c_str());
    return {WEXITSTATUS(status), Slurp(dir / "stdout.txt"), Slurp(dir / "stderr.txt")};
  }
  static std::string Example() { return "actinact -p '" + std::string(HHLAB_SOURCE_DIR) + "/examples/na_act_inact.id' "; }

  fs::path dir;
};

TEST_F(ActInactCli, EachWhatWritesItsColumns) {
  struct Case {
    const char* args;
    int lines;
    const char* firstField;  // the first 9 characters
    const char* columns;
  };
  const Case cases[] = {
      {"--what peaks", 21, "   50.000", "Columns for \"Activation\":   V  g_Exp  g_Mod"},
      {"--what peaks --curve inactivation", 20, " -110.000", "Columns for \"Inactivation\": V  I_Exp  I_Mod"},
      {"--what unscale --curve inactivation", 20, " -110.000", "For \"Inactivation\": V  I/IMax_Exp  I/IMax_Mod"},
      {"--what m3h", 161, " -110.000", "Written columns are: V  m^3  h"},
      {"--what taus", 81, "   -0.110", "Written columns are: V  tau_m  alpha_m  beta_m  tau_h  alpha_h  beta_h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = Hhlab(Example() + c.args + " --dir out --output f.dat");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");  // the example clamps the current; every recording is shipped
    const std::string file = Slurp(dir / "out" / "f.dat");
    EXPECT_EQ(CrLfLines(file), c.lines);
    EXPECT_EQ(file.substr(0, 9), c.firstField);
    EXPECT_NE(r.out.find(c.columns), std::string::npos) << r.out;
  }
}

TEST_F(ActInactCli, SamePeaksOnAnyThreadCount) {
  const Result one = Hhlab(Example() + "--what peaks --threads 1 --output one.dat --json");
  const Result four = Hhlab(Example() + "--what peaks --threads 4 --output four.dat --json");
  ASSERT_EQ(one.code, 0) << one.err;
  ASSERT_EQ(four.code, 0) << four.err;
  EXPECT_EQ(Slurp(dir / "one.dat"), Slurp(dir / "four.dat"));
  EXPECT_NE(one.out.find("{\"k\":-20,\"V\":0.05,"), std::string::npos) << one.out;
}

TEST_F(ActInactCli, BadInputExitsWith2AndMissingRecordingsAreNamed) {
  EXPECT_EQ(Hhlab("actinact --what peaks").code, 2);               // no --output
  EXPECT_EQ(Hhlab("actinact --what nothing --output f.dat").code, 2);
  EXPECT_EQ(Hhlab("actinact --what peaks --curve both --output f.dat").code, 2);
  EXPECT_EQ(Hhlab("actinact --what peaks --output out").code, 2);   // a folder
  // The built-in configuration reads conductances, not the clamp current: a warning.
  const Result builtin = Hhlab("actinact --what taus --output f.dat");
  EXPECT_EQ(builtin.code, 0) << builtin.err;
  EXPECT_NE(builtin.err.find("na_act_inact.id"), std::string::npos) << builtin.err;
  const Result none = Hhlab(Example() + "--what peaks --recordings nowhere --output f.dat");
  EXPECT_EQ(none.code, 0) << none.err;
  EXPECT_NE(none.err.find("a-110.d"), std::string::npos) << none.err;
}

}  // namespace
