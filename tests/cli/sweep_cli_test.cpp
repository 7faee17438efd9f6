// End-to-end tests of hhlab fi and hhlab adapt: the files they write in
// --dir, the JSON table, the thread count not mattering, and bad input.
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

class SweepCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("hhlab_sweep_cli_" + std::to_string(::getpid()) + "_" +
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
  static std::string Calmar() { return "-p '" + std::string(HHLAB_SOURCE_DIR) + "/examples/calmar_spikes.id'"; }

  fs::path dir;
};

TEST_F(SweepCli, FiWritesItsFileInDirAndTheSameOnAnyThreadCount) {
  const Result one = Hhlab("fi " + Calmar() + " --max 400 --step 20 --t-end 0.2 --dir out --threads 1 --json");
  ASSERT_EQ(one.code, 0) << one.err;
  const std::string file = Slurp(dir / "out" / "v(Iind).dat");
  EXPECT_EQ(CrLfLines(file), 21);
  EXPECT_EQ(file.substr(0, 21), "    0.000   0.00000\r\n");
  EXPECT_NE(one.out.find("\"seed\":1,"), std::string::npos);
  EXPECT_NE(one.out.find("{\"Iind\":260,\"nu\":"), std::string::npos);
  EXPECT_NE(one.out.find("\"nSpikes\":1}"), std::string::npos);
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
  const std::string a = fileFor("--seed 4 --threads 1");
  EXPECT_EQ(fileFor("--seed 4 --threads 2"), a);
  EXPECT_NE(fileFor("--seed 5 --threads 2"), a);
}

TEST_F(SweepCli, AdaptWritesSixColumns) {
  const Result r = Hhlab("adapt " + Calmar() + " --max 400 --step 200 --t-end 0.1 --json");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string file = Slurp(dir / "adaptation(I).dat");
  ASSERT_EQ(CrLfLines(file), 3);
  EXPECT_EQ(file.find("\r\n"), 9u + 5 * 10);
  EXPECT_NE(r.out.find("\"invISI\":["), std::string::npos);
}

TEST_F(SweepCli, BadInputExitsWith2AndANegativeRangeLeavesAnEmptyFile) {
  EXPECT_EQ(Hhlab("fi --step 0").code, 2);
  EXPECT_EQ(Hhlab("adapt --t-end -1").code, 2);
  EXPECT_EQ(Hhlab("fi --threads -2").code, 2);
  EXPECT_EQ(Hhlab("fi --noise --sgm-v -1").code, 2);
  EXPECT_EQ(Hhlab("fi --noise --sgm-v nan --max 0").code, 2);
  EXPECT_EQ(Hhlab("fi --dir no_such_dir").code, 2);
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
