#include "core/numeric.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/rate_forms.h"

namespace hhlab {
namespace {

TEST(Numeric, ExpClampSaturatesAtBothEnds) {
  EXPECT_DOUBLE_EQ(ExpClamp(-20), std::exp(-20.0));
  EXPECT_EQ(ExpClamp(-20.0001), 0.0);
  EXPECT_DOUBLE_EQ(ExpClamp(1000), kExp20);
  EXPECT_DOUBLE_EQ(ExpClamp(20), std::exp(20.0));
  EXPECT_DOUBLE_EQ(ExpClamp(INFINITY), kExp20);
  EXPECT_EQ(ExpClamp(-INFINITY), 0.0);
}

TEST(Numeric, OneMinusExpLimits) {
  EXPECT_DOUBLE_EQ(OneMinusExp(5e-5, 1e-12), 1.0);  // tau -> 0: the gate jumps to its steady value
  EXPECT_DOUBLE_EQ(OneMinusExp(0, 3), 0.0);
  EXPECT_NEAR(OneMinusExp(1e-3, 1), 1 - std::exp(-1.0), 1e-15);
}

TEST(Numeric, IntPowerTable) {
  struct Case { int n; double x, expected; };
  for (const Case& c : {Case{0, 7, 1}, Case{-2, 2, 0.25}, Case{3, -2, -8}, Case{4, 3, 81},
                        Case{5, 2, 32}, Case{1, -1.5, -1.5}, Case{-1, 4, 0.25}}) {
    EXPECT_DOUBLE_EQ(IntPower(c.n, c.x), c.expected) << "n=" << c.n << " x=" << c.x;
  }
}

TEST(Numeric, TruncationsAndReciprocals) {
  EXPECT_EQ(SafeTrunc(0.99), 0);
  EXPECT_EQ(SafeTrunc(-2.7), -2);
  EXPECT_EQ(SafeTrunc(3e9), 100000000);
  EXPECT_EQ(SafeTrunc(-3e9), -100000000);
  EXPECT_EQ(RecipAbove(5e-7, 1e-6), 0.0);
  EXPECT_DOUBLE_EQ(RecipAbove(0.01, 1e-6), 100.0);
  EXPECT_EQ(Sign(0), 1);
  EXPECT_EQ(Sign(-0.1), -1);
}

TEST(Numeric, GaussDensity) {
  EXPECT_EQ(GaussDensity(1, 0), 0.0);
  EXPECT_NEAR(GaussDensity(0, 2), 1 / (std::sqrt(M_PI) * 2), 1e-15);
}

TEST(Numeric, Solve2x2) {
  // a11 = 0: the rows are combined first and the system is still solved.
  auto x = Solve2x2({0, 1, 2, 3}, {1, 8});
  EXPECT_NEAR(x[0], 2.5, 1e-12);
  EXPECT_NEAR(x[1], 1.0, 1e-12);
  // Proportional rows: the failure marker.
  x = Solve2x2({1, 2, 2, 4}, {1, 2});
  EXPECT_EQ(x[0], kSolve2x2Failure);
  EXPECT_EQ(x[1], kSolve2x2Failure);
  x = Solve2x2({2, 1, 1, 3}, {3, 5});
  EXPECT_NEAR(2 * x[0] + x[1], 3, 1e-12);
  EXPECT_NEAR(x[0] + 3 * x[1], 5, 1e-12);
}

TEST(Numeric, GaussSolveSwapsAZeroPivot) {
  GaussMatrix A{};
  GaussVector b{};
  // [0 1 2; 1 0 1; 2 1 0] x = [8 4 4] -> x = (1, 2, 3)
  A[1] = {0, 0, 1, 2};
  A[2] = {0, 1, 0, 1};
  A[3] = {0, 2, 1, 0};
  b = {0, 8, 4, 4};
  const GaussMatrix Acopy = A;
  const GaussVector x = GaussSolve(3, A, b);
  EXPECT_NEAR(x[1], 1, 1e-12);
  EXPECT_NEAR(x[2], 2, 1e-12);
  EXPECT_NEAR(x[3], 3, 1e-12);
  EXPECT_EQ(A, Acopy);  // taken by value
}

TEST(Numeric, GaussSolveSingularStaysFinite) {
  GaussMatrix A{};
  A[1] = {0, 1, 1};
  A[2] = {0, 1, 1};
  const GaussVector x = GaussSolve(2, A, GaussVector{0, 1, 2});
  EXPECT_TRUE(std::isfinite(x[1]));
  EXPECT_TRUE(std::isfinite(x[2]));
  EXPECT_TRUE(std::isfinite(GaussSolve(0, A, GaussVector{})[1]));
}

TEST(Numeric, TwoTauFilterBranches) {
  double y = 0, x1 = 0, x2 = 0;
  TwoTauFilter(y, x1, x2, 600, 500, 1e-3, 5, false);  // (k1 + k2) h >= 1: passes through
  EXPECT_EQ(y, 5);
  y = x1 = x2 = 0;
  TwoTauFilter(y, x1, x2, 10, 10, 1e-3, 1, false);  // cascade of two equal stages
  EXPECT_DOUBLE_EQ(x1, 0.01);
  EXPECT_DOUBLE_EQ(y, 0.01 * 0.01);
  y = x1 = x2 = 0;
  TwoTauFilter(y, x1, x2, 10, 20, 1e-3, 1, true);  // one-tau flag: k2 := k1, cascade again
  EXPECT_DOUBLE_EQ(y, 0.01 * 0.01);
  // Difference of exponentials has unit area: the step response settles at s/k... (k1 k2 / (k2 - k1)) (1/k1 - 1/k2) = 1
  y = x1 = x2 = 0;
  for (int i = 0; i < 200000; ++i) TwoTauFilter(y, x1, x2, 10, 30, 1e-5, 1, false);
  EXPECT_NEAR(y, 1.0, 1e-3);
}

TEST(RateForms, RemovableSingularityAndForms) {
  EXPECT_DOUBLE_EQ(ExpRatio(0, 10), 10);  // alpha_m of the squid Na at u = 25 mV
  EXPECT_NEAR(ExpRatio(1e-6, 10), 10 * (1 - 0.5e-7), 1e-12);
  EXPECT_NEAR(ExpRatio(1e-3, 10), 1e-3 / (std::exp(1e-4) - 1), 1e-9);
  EXPECT_DOUBLE_EQ(Rate(3, 7, 0), std::exp(3.0 / 7));
  EXPECT_DOUBLE_EQ(Rate(3, 7, -1), 3 / (std::exp(3.0 / 7) + 1));
  EXPECT_DOUBLE_EQ(Rate(0, 7, 1), 7);
  EXPECT_DOUBLE_EQ(InvExpA(2, 4, -1), 1 / (std::exp(0.5) + 1));
}

}  // namespace
}  // namespace hhlab
