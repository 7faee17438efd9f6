// The signal statistics: mean and dispersion of known sequences, the
// histogram's shares, the autocorrelation and the correlation time of an
// Ornstein-Uhlenbeck signal, and the constant signal that has no variance.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analyses/signal_statistics.h"
#include "core/error.h"
#include "core/random_stream.h"

namespace hhlab {
namespace {

StatisticsSettings Settings(double min, double max, int32_t bins, int32_t lag) {
  StatisticsSettings o;
  o.min = min;
  o.max = max;
  o.bins = bins;
  o.nt_corr = lag;
  return o;
}

TEST(SignalStatistics, MeanAndDispersionOfAKnownSequence) {
  SignalStatistics st(Settings(0, 200, 30, 4));
  for (int i = 1; i <= 10; ++i) st.AddSample(i);
  EXPECT_EQ(st.samples(), 10);
  EXPECT_DOUBLE_EQ(st.mean(), 5.5);
  EXPECT_DOUBLE_EQ(st.meanOfSquares(), 38.5);
  EXPECT_DOUBLE_EQ(st.variance(), 8.25);
  EXPECT_DOUBLE_EQ(st.dispersion(), std::sqrt(8.25));
  // A large offset does not swallow a small spread.
  SignalStatistics offset(Settings(0, 200, 30, 4));
  for (int i = 0; i < 1000; ++i) offset.AddSample(1e6 + (i % 2 ? 1e-3 : -1e-3));
  EXPECT_NEAR(offset.dispersion(), 1e-3, 1e-9);
  // Reset starts again from nothing.
  st.Reset();
  st.AddSample(-3);
  EXPECT_EQ(st.samples(), 1);
  EXPECT_EQ(st.mean(), -3);
  EXPECT_EQ(st.dispersion(), 0);
  EXPECT_EQ(st.inRange(), 0);
}

TEST(SignalStatistics, HistogramSharesOfTheSamplesInRange) {
  SignalStatistics st(Settings(0, 10, 5, 2));
  for (double x : {0.0, 1.0, 2.5, 3.9, 4.0, 9.99, 10.0, -1.0, 11.0}) st.AddSample(x);
  EXPECT_EQ(st.histogram(), (std::vector<int64_t>{2, 2, 1, 0, 2}));
  EXPECT_EQ(st.inRange(), 7);
  const std::vector<double> h = st.relativeHeights();
  const std::vector<double> expected{2.0 / 7, 2.0 / 7, 1.0 / 7, 0, 2.0 / 7};
  ASSERT_EQ(h.size(), expected.size());
  for (size_t k = 0; k < h.size(); ++k) EXPECT_DOUBLE_EQ(h[k], expected[k]) << k;
  EXPECT_DOUBLE_EQ(st.binStart(3), 6);
  // The samples outside the range count in the mean.
  EXPECT_DOUBLE_EQ(st.mean(), (0 + 1 + 2.5 + 3.9 + 4 + 9.99 + 10 - 1 + 11) / 9);
}

TEST(SignalStatistics, AConstantSignalHasNoVarianceAndNoCorrelationTime) {
  SignalStatistics st(Settings(-80, 0, 10, 5));
  for (int i = 0; i < 1000; ++i) st.AddSample(-65.3);
  EXPECT_FALSE(st.hasVariance());
  EXPECT_EQ(st.dispersion(), 0);
  EXPECT_TRUE(st.autocorrelation().empty());
  EXPECT_FALSE(st.tauSteps().has_value());
  EXPECT_EQ(st.histogram()[1], 1000);
}

TEST(SignalStatistics, AutocorrelationOfAnAlternatingSignal) {
  SignalStatistics st(Settings(-2, 2, 4, 4));
  // Too few samples beyond the lag: no correlation time yet.
  for (int i = 0; i < 4 + 20; ++i) st.AddSample(i % 2 ? 1.0 : -1.0);
  EXPECT_FALSE(st.tauSteps().has_value());
  for (int i = 24; i < 200; ++i) st.AddSample(i % 2 ? 1.0 : -1.0);
  const std::vector<double> rho = st.autocorrelation();
  ASSERT_EQ(rho.size(), 5u);
  for (size_t k = 0; k < rho.size(); ++k) EXPECT_NEAR(rho[k], k % 2 ? -1.0 : 1.0, 1e-12) << k;
  // rho(2) = 1: the signal never decorrelates, and no time is given.
  EXPECT_FALSE(st.tauSteps().has_value());
}

TEST(SignalStatistics, CorrelationTimeOfAnOrnsteinUhlenbeckSignal) {
  // x' = -x / tau_c + noise, sampled exactly every dt: the autocorrelation
  // is exp(-k dt / tau_c). tau_c = 50 steps, 1e6 samples (20000 tau_c).
  const double tauSteps = 50;
  const double a = std::exp(-1 / tauSteps), b = std::sqrt(1 - a * a);
  RandomStream random(12345);
  SignalStatistics st(Settings(-60, -40, 20, 60));
  double x = 0;
  for (int i = 0; i < 1000000; ++i) {
    x = a * x + b * random.StandardNormal();
    st.AddSample(-50 + 2 * x);  // mean -50, standard deviation 2
  }
  EXPECT_NEAR(st.mean(), -50, 0.1);
  EXPECT_NEAR(st.dispersion(), 2, 0.05);
  ASSERT_TRUE(st.tauSteps().has_value());
  EXPECT_NEAR(*st.tauSteps(), tauSteps, 0.1 * tauSteps);
  const std::vector<double> rho = st.autocorrelation();
  ASSERT_EQ(rho.size(), 61u);
  EXPECT_NEAR(rho[0], 1, 0.02);
  EXPECT_NEAR(rho[50], std::exp(-1.0), 0.05);
  // A normal distribution: the bin [-50, -49) holds Phi(0.5) - Phi(0) of it.
  const std::vector<double> h = st.relativeHeights();
  EXPECT_NEAR(h[10], 0.5 * std::erf(0.5 / std::sqrt(2.0)), 0.01);
}

TEST(SignalStatistics, AMembranePotentialFarFromZeroKeepsItsCorrelation) {
  // A membrane potential of about -65 mV fluctuating by 1 mV with a
  // correlation time of 20 steps, 20000 samples: the offset must not leak
  // into the normalised autocorrelation.
  const double tauSteps = 20;
  const double a = std::exp(-1 / tauSteps), b = std::sqrt(1 - a * a);
  RandomStream random(2024);
  SignalStatistics st(Settings(-70, -60, 20, 100));
  double x = 0;
  for (int i = 0; i < 20000; ++i) {
    x = a * x + b * random.StandardNormal();
    st.AddSample(-65 + x);
  }
  const std::vector<double> rho = st.autocorrelation();
  ASSERT_EQ(rho.size(), 101u);
  EXPECT_NEAR(rho[0], 1, 1e-9);
  EXPECT_NEAR(rho[20], std::exp(-1.0), 0.1);
  for (double r : rho) EXPECT_LE(std::abs(r), 1 + 1e-9);
  ASSERT_TRUE(st.tauSteps().has_value());
  EXPECT_NEAR(*st.tauSteps(), tauSteps, 0.2 * tauSteps);
}

TEST(SignalStatistics, SettingsThatCannotWorkAreRefused) {
  const StatisticsSettings bad[] = {Settings(10, 10, 30, 100), Settings(10, 0, 30, 100),
                                    Settings(0, NAN, 30, 100), Settings(0, 200, 0, 100), Settings(0, 200, 30, 1)};
  for (const StatisticsSettings& o : bad) {
    try {
      SignalStatistics st(o);
      ADD_FAILURE() << o.min << " " << o.max << " " << o.bins << " " << o.nt_corr;
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Input);
    }
  }
  // The lag is capped at 4000 steps.
  EXPECT_EQ(SignalStatistics(Settings(0, 1, 1, 100000)).lag(), kMaxCorrelationLag);
}

}  // namespace
}  // namespace hhlab
