// End-to-end tests of hhlab fi and hhlab adapt: the files they write in
// --dir, the JSON table, the thread count not mattering, and bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli_fixture.h"

namespace {

namespace fs = std::filesystem;

using Result = hhlab::test::CliResult;
using hhlab::test::CrLfLines;
using hhlab::test::Slurp;

// Like the map fixture, SetUp creates out for --dir out, and runs without --dir write into dir.
class SweepCli : public hhlab::test::CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    std::filesystem::create_directories(dir / "out");
  }
  static std::string Calmar() { return "-p " + hhlab::test::SourceFile("examples/calmar_spikes.id"); }
};

TEST_F(SweepCli, FiWritesItsFileInDirAndTheSameOnAnyThreadCount) {
  // --max 400 --step 20 sweeps the currents 0, 20, ..., 400: 21 trials, hence 21 CRLF lines in the
  // file.
  const Result one = Hhlab("fi " + Calmar() + " --max 400 --step 20 --t-end 0.2 --dir out --threads 1 --json");
  ASSERT_EQ(one.code, 0) << one.err;
  const std::string file = Slurp(dir / "out" / "v(Iind).dat");
  EXPECT_EQ(CrLfLines(file), 21);
  EXPECT_EQ(file.substr(0, 21), "    0.000   0.00000\r\n");
  EXPECT_NE(one.out.find("\"seed\":1,"), std::string::npos);
  // The JSON must hold a row for 260 and a row that ends with one spike. The seed reads 1 when
  // none is given.
  EXPECT_NE(one.out.find("{\"Iind\":260,\"nu\":"), std::string::npos);
  EXPECT_NE(one.out.find("\"nSpikes\":1}"), std::string::npos);
  // Nothing is written outside --dir.
  EXPECT_FALSE(fs::exists(dir / "v(Iind).dat"));

  const Result two = Hhlab("fi " + Calmar() + " --max 400 --step 20 --t-end 0.2 --dir out --threads 2");
  ASSERT_EQ(two.code, 0) << two.err;
  EXPECT_EQ(Slurp(dir / "out" / "v(Iind).dat"), file);
  EXPECT_NE(two.out.find("threads 2"), std::string::npos);
}

TEST_F(SweepCli, FiNoiseFollowsTheSeed) {
  auto fileFor = [&](const std::string& extra) {
    const Result r = Hhlab("fi " + Calmar() + " --max 300 --step 100 --t-end 0.1 --dir out --noise --sgm-v 3 " + extra);
    EXPECT_EQ(r.code, 0) << r.err;
    return Slurp(dir / "out" / "v(Iind).dat");
  };
  // With noise, the file depends on the seed but not on the thread count.
  const std::string a = fileFor("--seed 4 --threads 1");
  EXPECT_EQ(fileFor("--seed 4 --threads 2"), a);
  EXPECT_NE(fileFor("--seed 5 --threads 2"), a);
}

TEST_F(SweepCli, AdaptWritesSixColumns) {
  const Result r = Hhlab("adapt " + Calmar() + " --max 400 --step 200 --t-end 0.1 --json");
  ASSERT_EQ(r.code, 0) << r.err;
  // Without --dir the file lands in dir. --step 200 gives the currents 0, 200 and 400, so three
  // lines.
  const std::string file = Slurp(dir / "adaptation(I).dat");
  ASSERT_EQ(CrLfLines(file), 3);
  // The first line ends at 59 = 9 + 5 * 10: one column 9 characters wide and five 10 wide, the six
  // columns.
  EXPECT_EQ(file.find("\r\n"), 9u + 5 * 10);
  EXPECT_NE(r.out.find("\"invISI\":["), std::string::npos);
}

TEST_F(SweepCli, BadInputExitsWith2AndANegativeRangeLeavesAnEmptyFile) {
  // A zero step, a negative time or thread count, a negative or NaN noise amplitude and a missing
  // --dir each exit with 2.
  EXPECT_EQ(Hhlab("fi --step 0").code, 2);
  EXPECT_EQ(Hhlab("adapt --t-end -1").code, 2);
  EXPECT_EQ(Hhlab("fi --threads -2").code, 2);
  EXPECT_EQ(Hhlab("fi --noise --sgm-v -1").code, 2);
  EXPECT_EQ(Hhlab("fi --noise --sgm-v nan --max 0").code, 2);
  EXPECT_EQ(Hhlab("fi --dir no_such_dir").code, 2);
  // A negative --max is no error: the range is empty, and the run exits 0 and still creates a file
  // with no rows.
  const Result none = Hhlab("fi " + Calmar() + " --max -10");
  ASSERT_EQ(none.code, 0) << none.err;
  ASSERT_TRUE(fs::exists(dir / "v(Iind).dat"));
  EXPECT_EQ(fs::file_size(dir / "v(Iind).dat"), 0u);
}

}  // namespace

namespace {

TEST_F(SweepCli, ALongSweepShowsItsProgressAndTheTimeLeft) {
  // Some 6 million steps (the trials below rheobase end at 0.1 s): longer
  // than the second after which the line appears.
  const Result r = Hhlab("fi " + Calmar() + " --max 400 --step 1 --t-end 1 --threads 1");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("hhlab fi: f-I curve "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" s left"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("100%"), std::string::npos) << r.err;
}

}  // namespace
