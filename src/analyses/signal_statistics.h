// Running statistics of one scalar signal sampled once per time step (the
// membrane potential in mV during a firing-clamp or network run, or a column
// of a recording): mean, dispersion (standard deviation), a histogram over a
// fixed range, and the autocorrelation function up to a largest lag with the
// correlation time it implies.
//
// The correlation time comes from the normalised autocorrelation at two
// steps, rho(2 dt), as tau = 2 dt / (1 - rho(2 dt)): for a signal whose
// autocorrelation decays as exp(-t/tau_c) (an Ornstein-Uhlenbeck process, a
// membrane filtering white noise) this is tau_c to first order in dt/tau_c.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace hhlab {

// The statistics window's fields.
struct StatisticsSettings {
  double min = 0;           // histogram range, signal units
  double max = 200;
  int32_t bins = 30;        // "n_intervals"
  int32_t nt_corr = 1000;   // largest lag of the autocorrelation, steps
};

// Largest lag the autocorrelation keeps, steps.
inline constexpr int32_t kMaxCorrelationLag = 4000;
// Samples beyond the largest lag before a correlation time is given.
inline constexpr int64_t kTauAfterLag = 20;

// Throws an input Error unless min < max (both finite), bins >= 1 and
// nt_corr >= 2 (the correlation time needs the lag of two steps).
void CheckStatisticsSettings(const StatisticsSettings& o);

class SignalStatistics {
 public:
  // Throws like CheckStatisticsSettings.
  explicit SignalStatistics(const StatisticsSettings& o = {});

  // Starts again from no sample (the first step of a run, a changed field).
  void Reset();
  void AddSample(double x);

  const StatisticsSettings& settings() const { return settings_; }
  int64_t samples() const { return n_; }
  double mean() const { return mean_; }
  double meanOfSquares() const { return meanSq_; }
  // Population variance and its square root, the dispersion (0 before any sample).
  double variance() const;
  double dispersion() const;
  // False for a constant signal (or none): its normalised autocorrelation
  // and correlation time would divide by zero, and none is given.
  bool hasVariance() const { return m2_ > 0; }

  // Counts of the bins [min + k w, min + (k + 1) w), w = (max - min) / bins;
  // the last bin also takes x = max. Samples outside [min, max] are not counted.
  const std::vector<int64_t>& histogram() const { return bins_; }
  int64_t inRange() const { return inRange_; }
  // Left edge of bin k.
  double binStart(int32_t k) const;
  // Each bin's share of the samples in range (all 0 while there are none).
  std::vector<double> relativeHeights() const;

  // Largest lag L = min(nt_corr, kMaxCorrelationLag) and the number of
  // products averaged per lag (samples beyond the first L).
  int32_t lag() const { return L_; }
  int64_t correlated() const { return m_; }
  // The mean products C[k] = <y(t) y(t + k dt)>, k = 0..L, of the signal's
  // deviations y from its first sample (zeros before L + 1 samples).
  const std::vector<double>& products() const { return C_; }
  // The autocovariance of the correlated samples over its value at lag 0,
  // k = 0..L: (C[k] - <y(t)> <y(t + k dt)>) / (C[0] - <y(t)>^2). Empty
  // without variance or before L + 1 samples.
  std::vector<double> autocorrelation() const;
  // The correlation time in steps, 2 / (1 - rho(2)); none until more than
  // L + 20 samples have been correlated, without variance, or when
  // rho(2) >= 1.
  std::optional<double> tauSteps() const;

 private:
  // The autocovariance at lag k of the correlated samples.
  double Covariance(size_t k) const;

  StatisticsSettings settings_;
  int32_t L_;
  int64_t n_ = 0;
  double mean_ = 0, meanSq_ = 0, m2_ = 0;  // m2_: sum of squared deviations (Welford)
  std::vector<int64_t> bins_;
  int64_t inRange_ = 0;
  double x0_ = 0;                // the first sample: the origin of the correlated deviations
  std::vector<double> window_;  // the last L + 1 deviations, a ring; head_ is the oldest
  size_t head_ = 0;
  std::vector<double> C_;
  std::vector<double> lagMean_;  // <y(t + k dt)> over the same products as C[k]
  int64_t m_ = 0;
};

}  // namespace hhlab
