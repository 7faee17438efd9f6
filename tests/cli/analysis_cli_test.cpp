// End-to-end tests of hhlab threshold and hhlab stats: the shipped threshold
// tables come out of the command data/README.md gives, the JSON output, and
// bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli_fixture.h"

namespace {

namespace fs = std::filesystem;

using Result = hhlab::test::CliResult;
using hhlab::test::CrLfLines;
using hhlab::test::Slurp;

// The threshold runs below write their tables with --dir out, so each test's fresh folder gets an
// out subfolder.
class AnalysisCli : public hhlab::test::CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    // This must follow the base SetUp, which removes and recreates dir; made earlier, the folder
    // would be wiped.
    std::filesystem::create_directories(dir / "out");
  }
  static std::string Source(const std::string& path) { return hhlab::test::SourceFile(path); }
};

TEST_F(AnalysisCli, TheShippedThresholdTablesComeFromTheDocumentedCommand) {
  for (const char* family : {"Lyle", "Chow"}) {
    SCOPED_TRACE(family);
    std::string lower(family);
    // Lowercases the first letter only, turning Lyle into lyle to name examples/lyle_spikes.id;
    // this holds for an ASCII capital.
    lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
    const Result r =
        Hhlab("threshold -p " + Source("examples/" + lower + "_spikes.id") + " --max 2000 --step 10 --dir out");
    ASSERT_EQ(r.code, 0) << r.err;
    // Compares the table just written with the one shipped in data byte for byte, line ends
    // included.
    EXPECT_EQ(Slurp(dir / "out" / "VTh(tAP).dat"),
              Slurp(fs::path(HHLAB_SOURCE_DIR) / "data" / ("set_VTh(dVdt)_" + std::string(family) + ".dat")));
  }
}

TEST_F(AnalysisCli, ThresholdPrintsJsonAndWritesTheTraceFileOnRequest) {
  const Result r = Hhlab("threshold -p " + Source("examples/lyle_spikes.id") +
                         " --max 800 --step 400 --write-traces --json --threads 1");
  ASSERT_EQ(r.code, 0) << r.err;
  // A find result of 0 means the JSON header opens the output, with the seed and thread count
  // first.
  EXPECT_EQ(r.out.find("{\"seed\":1,\"threads\":1,\"Iind_max\":800,\"Iind_step\":400,"), 0u) << r.out;
  EXPECT_NE(r.out.find("{\"Iind\":400,\"nSpikes\":2,\"tAP\":"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"traceFile\":\""), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "V_Vlin(t).dat"));
  EXPECT_TRUE(fs::exists(dir / "VTh(tAP).dat"));
}

TEST_F(AnalysisCli, ThresholdRefusesABadStep) {
  for (const char* step : {"0", "-10", "nan"}) {
    const Result r = Hhlab(std::string("threshold --step ") + step);
    // Each bad step must exit with 2 and leave no table behind.
    EXPECT_EQ(r.code, 2) << step << ": " << r.err;
    EXPECT_FALSE(fs::exists(dir / "VTh(tAP).dat"));
  }
}

TEST_F(AnalysisCli, StatsSummarisesAColumnOfAnyColumnFile) {
  std::string text = "t, V\r\n";
  // Column 2 holds 2, 4, ..., 20, giving mean 11; population variance 33 gives dispersion sqrt(33)
  // = 5.7446, and the header line t, V adds no sample.
  for (int i = 1; i <= 10; ++i) text += std::to_string(i) + ", " + std::to_string(2 * i) + "\r\n";
  // Binary mode keeps the CR LF line ends as written.
  std::ofstream(dir / "rec.csv", std::ios::binary) << text;
  const Result r = Hhlab("stats rec.csv --column 2 --min 0 --max 20 --bins 2 --lag 3 --json");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\"samples\":10,\"mean\":11,\"dispersion\":5.744562646538029,"), std::string::npos) << r.out;
  // With two bins of width 10 over 0 to 20, the values 2 to 8 fall in the first and 10 to 20 in
  // the second; the heights are the counts over the 10 samples.
  EXPECT_NE(r.out.find("\"counts\":[4,6],\"heights\":[0.4,0.6]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"tau_steps\":null"), std::string::npos) << r.out;  // 7 products, fewer than 3 + 21

  const Result text1 = Hhlab("stats rec.csv --column 2");
  ASSERT_EQ(text1.code, 0) << text1.err;
  // Without --json the same statistics print with two decimals.
  EXPECT_NE(text1.out.find("\n Mean =     11.00\n Dispersion =      5.74\n"), std::string::npos) << text1.out;
}

TEST_F(AnalysisCli, StatsOfAConstantSignalSaysItHasNoVariance) {
  std::string text;
  // In a flat trace every deviation from the mean is zero, so variance, correlation time and
  // autocorrelation come out false or null.
  for (int i = 0; i < 2000; ++i) text += "  -65.000\r\n";
  std::ofstream(dir / "flat.dat", std::ios::binary) << text;
  const Result r = Hhlab("stats flat.dat --lag 10 --json");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\"dispersion\":0,\"variance\":0,\"hasVariance\":false"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"tau_steps\":null,\"tau_ms\":null"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"autocorrelation\":null}"), std::string::npos) << r.out;
  const Result t = Hhlab("stats flat.dat");
  EXPECT_NE(t.out.find("no variance"), std::string::npos) << t.out;
}

TEST_F(AnalysisCli, StatsRefusesWhatItCannotRead) {
  std::ofstream(dir / "bad.dat", std::ios::binary) << "1 2\n3 4\n5 x\n";
  struct Case {
    std::string args, message;
    int code;
  };
  const Case cases[] = {
      {"stats bad.dat --column 2", "bad.dat:3: expected a finite number in column 2", 2},
      {"stats bad.dat --column 3", "no line holds a number in column 3", 2},
      {"stats bad.dat --column 1 --bins 0", "at least one interval", 2},
      {"stats missing.dat", "missing.dat", 2},
  };
  for (const Case& c : cases) {
    const Result r = Hhlab(c.args);
    EXPECT_EQ(r.code, c.code) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
  }
}

}  // namespace
