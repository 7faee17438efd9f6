// Reading recorded samples onto the run's time grid.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "core/error.h"
#include "io/defaults.h"
#include "io/samples.h"
#include "support/temp_dir.h"

namespace hhlab {
namespace {

// Defaults with sample 2 selected and dt = 5e-5 s.
Session SampleSession(int32_t nSteps = 20) {
  Session s;
  SetDefaultParameters(s);
  s.inputs().samples.Smpl = 2;
  s.SetTEnd(nSteps * 5e-5 + 1e-9);
  return s;
}

double Row(const Session& s, int j) { return s.inputs().samples.at(j, s.inputs().samples.Smpl); }

TEST(ReadSample, OneColumnRowsAreLinesTimesScyAndRowZeroIsExtrapolated) {
  Session s = SampleSession();
  s.inputs().samples.IfDataIn1column = 1;  // sampled every 0.05 ms: one line per step of 0.05 ms
  std::string text;
  for (int n = 1; n <= 30; ++n) text += std::to_string(n * n) + "\n";
  ReadSampleText(s, text, "one.d");
  for (int j = 1; j <= 20; ++j) EXPECT_NEAR(Row(s, j), -1.0 * j * j, 1e-9) << j;
  EXPECT_NEAR(Row(s, 0), -(2 * 1 - 4), 1e-9);  // 2 Y[1] - Y[2], flipped
  EXPECT_EQ(Row(s, 21), 0);  // beyond NSteps: untouched
}

// A two-column file whose times are the step numbers (scx_Smpl = dt).
Session UnitTimeSession() {
  Session s = SampleSession(6);
  s.inputs().samples.scx_Smpl = 5e-5;
  s.inputs().samples.scy_Smpl = 1;
  return s;
}

TEST(ReadSample, TwoColumnsInterpolateAndExtendBothEnds) {
  Session s = UnitTimeSession();
  ReadSampleText(s, "1 10\n2 20\n3.5 50\n", "two.d");
  EXPECT_NEAR(Row(s, 0), 0, 1e-12);    // before the first line: the first interval extended
  EXPECT_NEAR(Row(s, 1), 10, 1e-12);
  EXPECT_NEAR(Row(s, 2), 20, 1e-12);
  EXPECT_NEAR(Row(s, 3), 40, 1e-12);   // between 2 and 3.5
  EXPECT_NEAR(Row(s, 6), 100, 1e-12);  // beyond the last line: the last interval extended
}

TEST(ReadSample, RepeatedTimesGiveNoDivisionByZero) {
  Session s = UnitTimeSession();
  ReadSampleText(s, "0 0\n1 10\n2 20\n2 30\n", "rep.d");
  EXPECT_NEAR(Row(s, 1), 10, 1e-12);
  EXPECT_NEAR(Row(s, 2), 20, 1e-12);
  for (int j = 3; j <= 6; ++j) EXPECT_EQ(Row(s, j), 20) << j;  // last interval of zero length: w = 0
  Session t = UnitTimeSession();
  ReadSampleText(t, "3 7\n3 9\n", "rep.d");
  for (int j = 0; j <= 6; ++j) EXPECT_EQ(Row(t, j), 7) << j;
}

TEST(ReadSample, OneLineIsAConstant) {
  Session s = UnitTimeSession();
  ReadSampleText(s, "4 2.5\n", "one-line.d");
  for (int j = 0; j <= 6; ++j) EXPECT_EQ(Row(s, j), 2.5);
}

// The resampling rule written out directly: a linear search for the first
// line k >= 2 (1-based) whose time exceeds x, stopping at the last line.
double Reference(const std::vector<double>& X, const std::vector<double>& Y, double x) {
  const size_t N = X.size();
  size_t k = 1;
  while (k < N - 1 && !(X[k] > x)) ++k;
  const double span = X[k] - X[k - 1];
  const double w = span <= 1e-8 ? 0 : (x - X[k - 1]) / span;
  return (1 - w) * Y[k - 1] + w * Y[k];
}

TEST(ReadSample, AnyOrderOfTimesFollowsTheLinearSearch) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> time(-2, 30), value(-5, 5);
  for (int trial = 0; trial < 50; ++trial) {
    Session s = SampleSession(600);
    s.inputs().samples.scx_Smpl = trial % 2 ? 0.001 : -0.001;  // also backwards in file time
    s.inputs().samples.SmplShift = trial % 3;
    s.inputs().samples.scy_Smpl = 1;
    std::vector<double> X, Y;
    std::string text;
    const int n = 2 + trial % 9;
    for (int i = 0; i < n; ++i) {
      X.push_back(std::round(time(rng) * 4) / 4);  // repeats happen
      Y.push_back(value(rng));
      text += std::to_string(X.back()) + " " + std::to_string(Y.back()) + "\n";
    }
    // to_string keeps six decimals: read the values back as the file holds them.
    for (size_t i = 0; i < X.size(); ++i) Y[i] = std::stod(std::to_string(Y[i]));
    ReadSampleText(s, text, "random.d");
    for (int j = 0; j <= 600; ++j) {
      const double x = j * s.run.dt / s.inputs().samples.scx_Smpl + s.inputs().samples.SmplShift;
      ASSERT_NEAR(Row(s, j), Reference(X, Y, x), 1e-9) << "trial " << trial << " row " << j;
    }
  }
}

TEST(ReadSample, AtMostTenThousandLinesAreRead) {
  Session s = SampleSession(10000);
  s.inputs().samples.IfDataIn1column = 1;
  std::string text;
  for (int n = 1; n <= 10000; ++n) text += "1.5\n";
  text += "not a number\n";  // line 10001 is never read
  ReadSampleText(s, text, "long.d");
  EXPECT_NEAR(Row(s, 10000), -1.5, 1e-12);
}

TEST(ReadSample, RowsStopAtTheTableEnd) {
  Session s = SampleSession();
  s.SetTEnd(1.0);  // 20000 steps: rows beyond 10000 do not exist
  s.inputs().samples.IfDataIn1column = 1;
  ReadSampleText(s, "1\n2\n", "short.d");
  EXPECT_NEAR(Row(s, 10000), -10000, 1e-6);  // line n holds n
}

TEST(ReadSample, LineWithoutTheExpectedNumbersNamesFileAndLine) {
  struct Case {
    std::string text;
    bool oneColumn;
    int line;
  };
  for (const Case& c : {Case{"0 1\n1 abc\n", false, 2}, Case{"0 1\n\n  \n2\n", false, 4},
                        Case{"0 1\n1,5 2\n", false, 2}, Case{"1\n2\nx\n", true, 3},
                        Case{"0 1\r\n1 nan\r\n", false, 2}}) {
    Session s = SampleSession();
    s.inputs().samples.IfDataIn1column = c.oneColumn ? 1 : 0;
    try {
      ReadSampleText(s, c.text, "bad.d");
      ADD_FAILURE() << c.text;
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Input);
      EXPECT_EQ(e.file(), "bad.d");
      EXPECT_EQ(e.line(), c.line) << c.text;
    }
  }
}

TEST(ReadSample, BlankLinesAndCrLfAreAccepted) {
  Session s = UnitTimeSession();
  ReadSampleText(s, "\r\n0\t0\r\n\r\n  1   10  extra\r\n", "crlf.d");
  EXPECT_NEAR(Row(s, 1), 10, 1e-12);
}

TEST(ReadSample, FilesThatCannotBeUsed) {
  test::TempDir dir;
  Session s = SampleSession();
  s.workDir = dir.path().string();
  s.inputs().samples.SmplFile[2] = "missing.d";
  try {
    ReadSample(s);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Input);
    EXPECT_EQ(e.file(), dir.File("missing.d"));
  }
  s.inputs().samples.SmplFile[2] = "";
  EXPECT_THROW(ReadSample(s), Error);
  s.inputs().samples.SmplFile[2] = "/dev/zero";  // would never end
  EXPECT_THROW(ReadSample(s), Error);
  s.inputs().samples.SmplFile[2] = dir.path().string();
  EXPECT_THROW(ReadSample(s), Error);
  dir.Write("empty.d", "\n\n");
  s.inputs().samples.SmplFile[2] = "empty.d";
  EXPECT_THROW(ReadSample(s), Error);
  dir.Write("ok.d", "0 1\n1 2\n");
  s.inputs().samples.SmplFile[2] = "ok.d";
  s.inputs().samples.scx_Smpl = 0;
  EXPECT_THROW(ReadSample(s), Error);
  s.inputs().samples.scx_Smpl = 0.001;
  ReadSample(s);
  EXPECT_NEAR(Row(s, 0), -1, 1e-12);
}

// One rule for every face: a relative name beside the parameter file in use,
// else in the working directory; a shipped recording stands in for a missing
// bare name, noted once per file.
TEST(LocateSample, BesideTheParameterFileThenTheShippedFolder) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "exp");
  std::filesystem::create_directories(dir.path() / "work");
  std::filesystem::create_directories(dir.path() / "shipped");
  dir.Write("exp/a.d", "0 1\n1 1\n");
  dir.Write("work/a.d", "0 2\n1 2\n");
  dir.Write("work/b.d", "0 2\n1 2\n");
  dir.Write("shipped/b.d", "0 3\n1 3\n");
  Session s = SampleSession();
  s.workDir = (dir.path() / "work").string();
  s.DataDir = (dir.path() / "shipped").string() + "/";
  s.inputs().samples.scx_Smpl = 0.001;
  s.inputs().samples.scy_Smpl = 1;

  struct Case {
    std::string paramFile;  // empty: the built-in configuration
    std::string name;
    std::string folder;     // where it is read from
    bool standIn;
  };
  for (const Case& c : {Case{"", "a.d", "work", false}, Case{"../exp/p.id", "a.d", "exp", false},
                        Case{(dir.path() / "exp/p.id").string(), "a.d", "exp", false},
                        Case{"../exp/p.id", "b.d", "shipped", true}, Case{"../exp/p.id", "c.d", "exp", false}}) {
    s.ParamFileName = c.paramFile;
    const SampleLocation at = LocateSample(s, c.name);
    EXPECT_EQ(std::filesystem::path(at.path).lexically_normal(),
              (dir.path() / c.folder / c.name).lexically_normal())
        << c.paramFile << " " << c.name;
    EXPECT_EQ(at.standIn, c.standIn) << c.paramFile << " " << c.name;
  }

  s.ParamFileName = "../exp/p.id";
  s.inputs().samples.SmplFile[2] = "b.d";
  ReadSample(s);
  ReadSample(s);
  EXPECT_NEAR(Row(s, 1), 3, 1e-12);
  ASSERT_EQ(s.logs.Messages.size(), 1u);
  EXPECT_NE(s.logs.Messages[0].find("b.d"), std::string::npos);
  EXPECT_NE(s.logs.Messages[0].find("stands in"), std::string::npos);
}

TEST(ClearSample, ZeroesRowsUpToNSteps) {
  Session s = SampleSession(20);
  for (int j = 0; j <= 30; ++j) s.inputs().samples.at(j, 2) = 7;
  s.inputs().samples.at(5, 3) = 7;
  ClearSample(s);
  for (int j = 0; j <= 20; ++j) EXPECT_EQ(Row(s, j), 0);
  EXPECT_EQ(Row(s, 21), 7);
  EXPECT_EQ(s.inputs().samples.at(5, 3), 7);  // other samples untouched
}

TEST(SampleRange, FoldsEverySampleAndRestoresTheCurrentOne) {
  test::TempDir dir;
  dir.Write("a.d", "0 1\n1 3\n");
  dir.Write("b.d", "0 -2\n1 0.5\n");
  dir.Write("p.id",
            "ParametersFromFile SmplFile[Smpl]:=a.d; t_end:=0.0005; scy_Smpl:=1;\n"
            "ParametersFromFile2 SmplFile[Smpl]:=NoFile;\n"
            "ParametersFromFile3 SmplFile[Smpl]:=b.d; t_end:=0.001; scy_Smpl:=2;\n"
            "end.");
  Session s = SampleSession();
  s.workDir = dir.path().string();
  s.ParamFileName = "p.id";
  s.inputs().samples.NSmpls = 3;
  s.inputs().samples.Smpl = 1;
  for (int j = 0; j <= 20; ++j) s.inputs().samples.at(j, 2) = 99;
  double min = 0, max = 0;
  SampleRange(s, min, max);
  EXPECT_NEAR(min, -4, 1e-12);   // b.d at t = 0, times 2
  EXPECT_NEAR(max, 2, 1e-12);    // a.d at 0.5 ms, its t_end
  EXPECT_EQ(Row(s, 0), 1);       // sample 1 is current again, with its own settings
  EXPECT_EQ(s.inputs().samples.Smpl, 1);
  EXPECT_EQ(s.run.t_end, 0.0005);
  EXPECT_EQ(s.inputs().samples.at(3, 2), 0);  // "NoFile" was cleared
}

}  // namespace
}  // namespace hhlab
