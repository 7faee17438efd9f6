// End-to-end tests of hhlab map and hhlab map-merge: the map file in --dir,
// the options of the grid and the noise, slices on separate runs joined into
// the whole file, and bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli_fixture.h"

namespace {

namespace fs = std::filesystem;

using Result = hhlab::test::CliResult;
using hhlab::test::CrLfLines;
using hhlab::test::Slurp;

// Each test runs hhlab in the fixture's dir, so a run without --dir writes into dir itself; SetUp
// creates the out subdirectory that --dir out names.
class MapCli : public hhlab::test::CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    std::filesystem::create_directories(dir / "out");
  }
  // The squid axon on a coarse grid of its window (u to 200, s to 2.5), short runs.
  static std::string Map() {
    // --nu 5 --ns 2 give a grid of 6 by 3 nodes, 18 points in all, which the header and the point
    // counts below expect.
    return "map -p " + hhlab::test::SourceFile("examples/calmar_spikes.id") + " --nu 5 --ns 2 --t-end 120";
  }
};

TEST_F(MapCli, WritesTheWholeGridTheSameOnAnyThreadCount) {
  const Result one = Hhlab(Map() + " --dir out --threads 1 --json");
  ASSERT_EQ(one.code, 0) << one.err;
  const std::string file = Slurp(dir / "out" / "v(u_s).dat");
  // The first 43 characters are exactly the two header lines, the zone title and the I, J sizes,
  // each ended by CRLF.
  EXPECT_EQ(file.substr(0, 43), "ZONE T=\"ZONE1\"\r\nI=  6 ,J=  3 ,K=1,F=POINT\r\n");
  EXPECT_NE(one.out.find("{\"u\":200,\"s\":2.5,"), std::string::npos) << one.out;
  const Result two = Hhlab(Map() + " --dir out --threads 2");
  ASSERT_EQ(two.code, 0) << two.err;
  // A rerun with two threads must rewrite the file byte for byte.
  EXPECT_EQ(Slurp(dir / "out" / "v(u_s).dat"), file);
  EXPECT_NE(two.out.find("points  18 of 18"), std::string::npos) << two.out;
}

TEST_F(MapCli, SlicesOfSeparateRunsMergeIntoTheWholeFile) {
  const std::string noise = " --noise conductances --set NoiseToSignal=0.3 --tau-noise 2 --seed 5";
  ASSERT_EQ(Hhlab(Map() + noise + " --dir out").code, 0);
  const std::string whole = Slurp(dir / "out" / "v(u_s).dat");
  // Slices are half-open ranges of point indices: 0:8 covers points 0 to 7 and 8:18 the other ten.
  // Without --dir, each run leaves a .part file in dir.
  const Result a = Hhlab(Map() + noise + " --points 0:8 --threads 1");
  ASSERT_EQ(a.code, 0) << a.err;
  ASSERT_EQ(Hhlab(Map() + noise + " --points 8:18 --threads 2").code, 0);
  ASSERT_TRUE(fs::exists(dir / "v(u_s).0-8.part"));
  // The parts are given out of order, so the merge must place them by their ranges. With the noise
  // seed fixed, the result equals the single full run.
  const Result merged = Hhlab("map-merge 'v(u_s).8-18.part' 'v(u_s).0-8.part' -o merged.dat");
  ASSERT_EQ(merged.code, 0) << merged.err;
  EXPECT_EQ(Slurp(dir / "merged.dat"), whole);

  // A gap in the coverage exits with 2 and names the uncovered indices.
  const Result missing = Hhlab("map-merge 'v(u_s).8-18.part' -o partial.dat");
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("points 0 to 7 are in no slice"), std::string::npos) << missing.err;
}

TEST_F(MapCli, DrawsThePlaneToAPictureWithoutADisplay) {
  const Result r = Shell("env -u DISPLAY -u WAYLAND_DISPLAY '" HHLAB_EXE "' " + Map() + " --dir out --png plane.png");
  // Exit 2 with this message marks a build without picture support, and the test is skipped there.
  if (r.code == 2 && r.err.find("built without it") != std::string::npos) GTEST_SKIP() << "no Qt workbench in this build";
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string png = Slurp(dir / "out" / "plane.png");
  ASSERT_GT(png.size(), 1000u);
  // This is the standard eight-byte PNG signature. The size check above rules out an empty or
  // cut-off file.
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  const Result bad = Hhlab(Map() + " --dir out --png plane.unknown");
  // An unknown picture suffix fails at writing with code 1, unlike the code 2 of the refused
  // arguments below.
  EXPECT_EQ(bad.code, 1) << bad.err;
  EXPECT_NE(bad.err.find("cannot write the picture"), std::string::npos) << bad.err;
}

TEST_F(MapCli, RefusesUnknownChoicesAndEmptySlices) {
  struct Case {
    const char* args;
    const char* says;
  };
  for (const Case& c : {Case{" --mode uv", "--mode must be us or gegi"},
                        Case{" --noise pink", "--noise must be none, current or conductances"},
                        Case{" --function-f Rate", "--function-f \"Rate\" is none of"},
                        Case{" --points 5:5", "--points must be I:J"},
                        Case{" --points 40:50", "the slice of points is empty"}}) {
    const Result r = Hhlab(Map() + c.args + " --dir out");
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
  }
  // Every case is refused before the map file is written.
  EXPECT_FALSE(fs::exists(dir / "out" / "v(u_s).dat"));
}

}  // namespace
