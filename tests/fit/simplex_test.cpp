// The downhill simplex on known functions, through the code path of a fit:
// marks from the menu, the fit vector gathered from and scattered into NP.
#include "fit/simplex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/error.h"
#include "core/number_text.h"
#include "fit/fit_table.h"

namespace hhlab {
namespace {

class SimplexTest : public ::testing::Test {
 protected:
  // Marks exactly the named parameters.
  void Mark(std::initializer_list<const char*> names) {
    s.fit.MenuChecked.fill(0);
    for (const char* n : names) s.fit.MenuChecked[FitRowByName(n)] = 1;
    ReadFitMarks(s);
  }
  const std::string& LastLine(Memo m) { return s.MemoLines(m).back(); }

  Session s;
  int evaluations = 0;
};

TEST_F(SimplexTest, FindsTheMinimumOfAQuadraticBowl) {
  InitFitTable(s);
  Mark({"gNaR", "a1NaR", "c3NaR"});
  s.NP.gNaR = 10;
  s.NP.a1NaR = 1;
  s.NP.c3NaR = 3;
  s.settings.Tolerance = 1e-10;
  auto bowl = [&](Session&, const FitPoint& x) {
    ++evaluations;
    return 1 + (x[1] - 12) * (x[1] - 12) + 4 * (x[2] - 0.5) * (x[2] - 0.5) + (x[3] - 2) * (x[3] - 2);
  };
  EXPECT_EQ(SimplexFit(s, bowl), SimplexOutcome::Converged);
  EXPECT_NEAR(s.NP.gNaR, 12, 1e-3);
  EXPECT_NEAR(s.NP.a1NaR, 0.5, 1e-3);
  EXPECT_NEAR(s.NP.c3NaR, 2, 1e-3);
  EXPECT_NEAR(s.fit.BestF, 1, 1e-8);
  EXPECT_EQ(LastLine(Memo::Simplex), "Stop Simplex.");
  // The first progress line counts 2, or 1 when the reflection alone was
  // accepted, or NFit + 2 after a shrink.
  const std::string& first = s.MemoLines(Memo::Simplex).front();
  EXPECT_TRUE(first.rfind("nfunk=   1,  F=", 0) == 0 || first.rfind("nfunk=   2,  F=", 0) == 0 ||
              first.rfind("nfunk=   5,  F=", 0) == 0)
      << first;
  // nfunk counts the evaluations after the NFit + 1 start vertices and the
  // final re-run at the best point.
  EXPECT_EQ(evaluations, s.fit.nfunk + 4 + 1);
}

TEST_F(SimplexTest, OneParameterAndAZeroStartThatNeverMoves) {
  InitFitTable(s);
  Mark({"gK", "gKA"});
  s.NP.gK = 5;
  s.NP.gKA = 0;  // every vertex holds 0 in this coordinate
  s.settings.Tolerance = 1e-12;
  auto f = [](Session&, const FitPoint& x) { return (x[1] - 3) * (x[1] - 3) + (x[2] - 1) * (x[2] - 1) + 0.5; };
  SimplexFit(s, f);
  EXPECT_NEAR(s.NP.gK, 3, 1e-4);
  EXPECT_EQ(s.NP.gKA, 0);

  Mark({"gK"});
  s.NP.gK = 8;
  EXPECT_EQ(SimplexFit(s, f), SimplexOutcome::Converged);
  EXPECT_NEAR(s.NP.gK, 3, 1e-4);
}

TEST_F(SimplexTest, EqualVertexValuesConvergeAtOnceAndZeroToleranceIsReplaced) {
  InitFitTable(s);
  Mark({"gNa", "gK"});
  s.NP.gNa = 1;
  s.NP.gK = 2;
  s.settings.Tolerance = 0;
  EXPECT_EQ(SimplexFit(s, [](Session&, const FitPoint&) { return kInfeasible; }), SimplexOutcome::Converged);
  EXPECT_EQ(s.settings.Tolerance, 1e-4);
  EXPECT_EQ(s.fit.nfunk, 0);
  EXPECT_EQ(s.MemoLines(Memo::Simplex).front(), "nfunk=   0,  F= 1.00E+0008");
}

TEST_F(SimplexTest, EvaluationLimitAbandonsTheSearch) {
  InitFitTable(s);
  Mark({"gNa"});
  s.NP.gNa = 4;
  // A tolerance edited to 0 during the search can never be met.
  auto f = [&](Session& ss, const FitPoint& x) {
    ss.settings.Tolerance = 0;
    return std::abs(x[1]) + 1;
  };
  EXPECT_EQ(SimplexFit(s, f), SimplexOutcome::NmaxExceeded);
  EXPECT_GE(s.fit.nfunk, 5000);
  EXPECT_EQ(LastLine(Memo::Simplex), "NMAX exceeded");
  // No write-back of the best vertex: NP keeps what it had before the search
  // (this objective never scatters), and FitVec is not the start point.
  EXPECT_EQ(s.NP.gNa, 4);
}

TEST_F(SimplexTest, StopEndsWithTheLowestVertex) {
  struct StopAfter : RunObserver {
    int* count;
    bool StopRequested() const override { return *count > 12; }
  } stop;
  stop.count = &evaluations;
  s.SetObserver(&stop);
  InitFitTable(s);
  Mark({"gNa", "gK"});
  s.NP.gNa = 10;
  s.NP.gK = 10;
  s.settings.Tolerance = 1e-12;
  double best = 1e300;
  auto f = [&](Session&, const FitPoint& x) {
    ++evaluations;
    const double v = (x[1] - 1) * (x[1] - 1) + (x[2] - 2) * (x[2] - 2);
    if (evaluations <= 13) best = std::min(best, v);  // up to the end of the stopped iteration
    return v;
  };
  EXPECT_EQ(SimplexFit(s, f), SimplexOutcome::Stopped);
  EXPECT_EQ(s.settings.Tolerance, 1);
  EXPECT_EQ(LastLine(Memo::Simplex), "Stop Simplex.");
  const double written = (s.NP.gNa - 1) * (s.NP.gNa - 1) + (s.NP.gK - 2) * (s.NP.gK - 2);
  EXPECT_LE(written, best + 1e-12);
}

// The objective here behaves as a fit to samples does: it writes each trial
// point into FitVec, and its first evaluation sees state that later ones do
// not (a sample's settings carried over from the previous sample's run).
TEST_F(SimplexTest, DisplayAndStartValueAreThoseOfTheSearch) {
  InitFitTable(s);
  Mark({"gNaR", "VNaR"});
  s.NP.gNaR = 40;
  s.NP.VNaR = 0.03;
  s.settings.Tolerance = 1e-3;
  auto bowl = [](const FitPoint& x) { return 1 + (x[1] - 44) * (x[1] - 44) + 1e4 * (x[2] - 0.041) * (x[2] - 0.041); };
  auto f = [&](Session& ss, const FitPoint& x) {
    for (int j = 1; j <= ss.fit.NFit; ++j) ss.fit.FitVec[j] = x[j];
    return bowl(x) + (evaluations++ == 0 ? 5 : 0);
  };
  FitPoint start{};
  start[1] = 40;
  start[2] = 0.03;
  EXPECT_EQ(SimplexFit(s, f), SimplexOutcome::Converged);
  EXPECT_EQ(s.fit.StartF, bowl(start));  // the start vertex is evaluated after the first one
  EXPECT_LE(s.fit.BestF, s.fit.StartF);

  // The coefficient display shows the values written back, not the last trial.
  Session shown = s;
  GatherFitVector(shown);
  ShowFitCoefficients(shown);
  EXPECT_EQ(s.MemoLines(Memo::Coe), shown.MemoLines(Memo::Coe));
  EXPECT_NE(s.MemoLines(Memo::Coe)[1].find(FormatFixed(s.NP.gNaR, 13, 4)), std::string::npos);
}

TEST_F(SimplexTest, RefusesNoMarkOrTooMany) {
  InitFitTable(s);
  Mark({});
  auto f = [](Session&, const FitPoint&) { return 0.0; };
  EXPECT_THROW(SimplexFit(s, f), Error);
  s.fit.MenuChecked.fill(0);
  for (int row = 1; row <= 16; ++row) s.fit.MenuChecked[row] = 1;
  ReadFitMarks(s);
  EXPECT_EQ(s.fit.NFit, 16);
  EXPECT_THROW(SimplexFit(s, f), Error);
}

// A NaN objective compares false with every vertex, so the search used to
// wander to the evaluation limit: it stops at the first such value, names it,
// and the fitted parameters get their start values back.
TEST_F(SimplexTest, ObjectiveThatLeavesTheNumbersStopsTheFit) {
  for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
    InitFitTable(s);
    Mark({"gNa", "gK"});
    s.NP.gNa = 10;
    s.NP.gK = 7;
    evaluations = 0;
    // Finite for the start vertices, then NaN or infinite once gNa has moved
    // below its start; like the real objective, every trial point goes into NP.
    auto f = [&](Session& ss, const FitPoint& x) {
      ++evaluations;
      ss.fit.FitVec = x;
      ScatterFitVector(ss);
      return x[1] < 10 ? bad : x[1] + x[2];
    };
    try {
      SimplexFit(s, f);
      FAIL() << "the fit ran on";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Numeric);
      EXPECT_NE(e.message().find("at evaluation " + std::to_string(evaluations) + " (gNa = "), std::string::npos)
          << e.message();
    }
    EXPECT_LT(evaluations, 10);
    EXPECT_EQ(s.NP.gNa, 10);
    EXPECT_EQ(s.NP.gK, 7);
    EXPECT_EQ(LastLine(Memo::Simplex).rfind("Stop Simplex: The fit's objective is ", 0), 0u) << LastLine(Memo::Simplex);
  }
}

TEST_F(SimplexTest, RefusesAToleranceThatIsNegativeOrNotFinite) {
  InitFitTable(s);
  Mark({"gNa"});
  auto f = [&](Session&, const FitPoint& x) {
    ++evaluations;
    return x[1] * x[1];
  };
  for (const double tolerance : {std::numeric_limits<double>::infinity(), std::nan(""), -1e-4}) {
    s.settings.Tolerance = tolerance;
    try {
      SimplexFit(s, f);
      ADD_FAILURE() << tolerance << " accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Input);
      EXPECT_NE(e.message().find("Tolerance"), std::string::npos) << e.message();
    }
  }
  EXPECT_EQ(evaluations, 0);
}

TEST(SimplexProgress, LineFormat) {
  EXPECT_EQ(SimplexProgressLine(2, 123), "nfunk=   2,  F= 1.23E+0002");
  EXPECT_EQ(SimplexProgressLine(1234, -0.5), "nfunk=1234,  F=-5.00E-0001");
}

}  // namespace
}  // namespace hhlab
