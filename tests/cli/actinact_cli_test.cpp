// End-to-end tests of hhlab actinact: the four files, the thread count not
// mattering, and bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli_fixture.h"

namespace {

namespace fs = std::filesystem;

using Result = hhlab::test::CliResult;
using hhlab::test::CrLfLines;
using hhlab::test::Slurp;

// The out folder serves the tests' --dir out and, in the bad-input test, as a folder that --output
// must refuse.
class ActInactCli : public hhlab::test::CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    std::filesystem::create_directories(dir / "out");
  }
  // The trailing blank lets each test append its flags directly.
  static std::string Example() { return "actinact -p " + hhlab::test::SourceFile("examples/na_act_inact.id") + " "; }
};

TEST_F(ActInactCli, EachWhatWritesItsColumns) {
  struct Case {
    const char* args;
    int lines;
    const char* firstField;  // the first 9 characters
    const char* columns;
  };
  // Each case gives the line count, the first field as written, and the column header printed on
  // standard output. taus writes its first voltage as -0.110, where m3h writes -110.000.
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

// Without --dir both files land in the test folder. The JSON must start its first record with k =
// −20 at V = 0.05.
TEST_F(ActInactCli, SamePeaksOnAnyThreadCount) {
  const Result one = Hhlab(Example() + "--what peaks --threads 1 --output one.dat --json");
  const Result four = Hhlab(Example() + "--what peaks --threads 4 --output four.dat --json");
  ASSERT_EQ(one.code, 0) << one.err;
  ASSERT_EQ(four.code, 0) << four.err;
  EXPECT_EQ(Slurp(dir / "one.dat"), Slurp(dir / "four.dat"));
  EXPECT_NE(one.out.find("{\"k\":-20,\"V\":0.05,"), std::string::npos) << one.out;
}

// Usage errors exit with 2. A missing recording or the built-in configuration only warns on
// standard error and exits 0, naming the file it lacks or the example to use.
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
