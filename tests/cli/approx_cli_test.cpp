// End-to-end tests of hhlab approx: the reverse problem for either ion on the
// built-in curves, the file it saves, and what it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "cli_fixture.h"

namespace {

namespace fs = std::filesystem;

using Result = hhlab::test::CliResult;
using hhlab::test::CrLfLines;
using hhlab::test::Slurp;

class ApproxCli : public hhlab::test::CliTest {
 protected:
  static double Json(const std::string& json, const std::string& key) { return hhlab::test::JsonNumber(json, key); }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = 0; (p = text.find(what, p)) != std::string::npos; p += what.size()) ++n;
    return n;
  }
};

// Each ion's fit lowers the deviation from its own curves, and the saved file
// gives, run on its own, the deviation the fit ended with.
TEST_F(ApproxCli, EachIonConvergesAndItsSavedFileReproducesTheResidual) {
  struct Case {
    const char* ion;
    int curves;
    const char* fitted;    // a coefficient of this ion
    const char* untouched; // one of the other
  };
  for (const Case c : {Case{"Na", 10, "\"a1NaR\":", "\"a1K\":"}, Case{"K", 7, "\"a1K\":", "\"a1NaR\":"}}) {
    SCOPED_TRACE(c.ion);
    const Result fit = Hhlab(std::string("approx --ion ") + c.ion + " --tolerance 1e-3 --save fitted.id --json");
    ASSERT_EQ(fit.code, 0) << fit.err;
    EXPECT_NE(fit.out.find("\"outcome\":\"converged\""), std::string::npos) << fit.out;
    const double start = Json(fit.out, "start"), best = Json(fit.out, "best");
    EXPECT_LT(best, 0.8 * start);
    EXPECT_NE(fit.out.find(c.fitted), std::string::npos);
    EXPECT_EQ(fit.out.find(c.untouched), std::string::npos);
    const Result run = Hhlab("run -p fitted.id --all-samples --json");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NEAR(Json(run.out, "deviation"), best, 1e-9 * best);
    EXPECT_EQ(Count(run.out, "{\"sample\":"), c.curves);
  }
}

// The shipped file holds both solved approximations: it runs the sodium
// curves well below the built-in coefficients' deviation.
TEST_F(ApproxCli, ShippedFileHoldsASolvedApproximation) {
  const std::string shipped = "'" HHLAB_SOURCE_DIR "/data/Torvan/Na_K_Torvan.id'";
  const Result builtin = Hhlab("run --all-samples --json");
  const Result run = Hhlab("run -p " + shipped + " --all-samples --json");
  ASSERT_EQ(builtin.code, 0) << builtin.err;
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");  // its curves are beside it
  EXPECT_EQ(Count(run.out, "{\"sample\":"), 10);
  EXPECT_LT(Json(run.out, "deviation"), 0.2 * Json(builtin.out, "deviation"));
}

// From the squid axon's own kinetics the model meets the first curve.
TEST_F(ApproxCli, FromSquidStartsAtTheCurvesOwnKinetics) {
  const Result fit = Hhlab("approx --ion Na --from-squid --tolerance 1e-3 --json");
  ASSERT_EQ(fit.code, 0) << fit.err;
  EXPECT_LT(Json(fit.out, "start"), 1);  // against about 300 from the built-in coefficients
}

TEST_F(ApproxCli, RefusesWhatItCannotUse) {
  for (const char* args : {"approx --ion Ca", "approx --tolerance -1", "approx --set nosuch=1", "approx --max-evals 0"})
    EXPECT_EQ(Hhlab(args).code, 2) << args;
  const Result help = Hhlab("approx --help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--from-squid"), std::string::npos);
}

}  // namespace
