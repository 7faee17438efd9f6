#include "analyses/signal_statistics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/error.h"
#include "core/number_text.h"

namespace hhlab {

void CheckStatisticsSettings(const StatisticsSettings& o) {
  if (!std::isfinite(o.min) || !std::isfinite(o.max) || !(o.min < o.max))
    throw InputError("the histogram range needs min < max, both finite; it is " + FormatRoundTrip(o.min) + " .. " +
                     FormatRoundTrip(o.max));
  if (o.bins < 1) throw InputError("the histogram needs at least one interval; n_intervals is " + std::to_string(o.bins));
  if (o.nt_corr < 2)
    throw InputError("nt_corr must be at least 2 steps (the correlation time reads the lag of two); it is " +
                     std::to_string(o.nt_corr));
}

SignalStatistics::SignalStatistics(const StatisticsSettings& o)
    : settings_(o), L_(std::min(o.nt_corr, kMaxCorrelationLag)) {
  CheckStatisticsSettings(o);
  bins_.assign(static_cast<size_t>(o.bins), 0);
  window_.assign(static_cast<size_t>(L_) + 1, 0.0);
  C_.assign(static_cast<size_t>(L_) + 1, 0.0);
  lagMean_ = C_;
}

void SignalStatistics::Reset() {
  n_ = 0;
  mean_ = meanSq_ = m2_ = 0;
  std::fill(bins_.begin(), bins_.end(), 0);
  inRange_ = 0;
  std::fill(window_.begin(), window_.end(), 0.0);
  head_ = 0;
  std::fill(C_.begin(), C_.end(), 0.0);
  std::fill(lagMean_.begin(), lagMean_.end(), 0.0);
  x0_ = 0;
  m_ = 0;
}

void SignalStatistics::AddSample(double x) {
  ++n_;
  const double N = static_cast<double>(n_);
  const double delta = x - mean_;
  mean_ += delta / N;
  m2_ += delta * (x - mean_);
  meanSq_ = (x * x + (N - 1) * meanSq_) / N;

  const StatisticsSettings& o = settings_;
  if (o.min <= x && x <= o.max) {
    const double at = (x - o.min) / (o.max - o.min) * o.bins;
    const int32_t k = std::min(static_cast<int32_t>(at), o.bins - 1);  // x = max joins the last bin
    ++bins_[static_cast<size_t>(k)];
    ++inRange_;
  }

  // The window holds the last L + 1 samples; once it is full, the oldest one
  // is multiplied with each of the others, lag k with the sample k steps on.
  // They are taken as deviations from the first sample and the products'
  // own means are subtracted at the end: a membrane potential of -65 mV
  // that fluctuates by 1 mV would otherwise lose its covariance in
  // <x x> - <x>^2, and the mean of the whole signal is not the mean of the
  // samples that entered the products.
  if (n_ == 1) x0_ = x;
  const size_t size = window_.size();
  const size_t slot = static_cast<size_t>((n_ - 1) % static_cast<int64_t>(size));
  window_[slot] = x - x0_;
  if (n_ < static_cast<int64_t>(size)) return;
  head_ = (slot + 1) % size;
  ++m_;
  const double M = static_cast<double>(m_);
  const double w0 = window_[head_];
  for (size_t k = 0, i = head_; k < size; ++k) {
    C_[k] = ((M - 1) * C_[k] + w0 * window_[i]) / M;
    lagMean_[k] = ((M - 1) * lagMean_[k] + window_[i]) / M;
    if (++i == size) i = 0;
  }
}

double SignalStatistics::variance() const { return n_ > 0 ? m2_ / static_cast<double>(n_) : 0.0; }

double SignalStatistics::dispersion() const { return std::sqrt(variance()); }

double SignalStatistics::binStart(int32_t k) const {
  return settings_.min + (settings_.max - settings_.min) / settings_.bins * k;
}

std::vector<double> SignalStatistics::relativeHeights() const {
  std::vector<double> h(bins_.size(), 0.0);
  if (inRange_ == 0) return h;
  for (size_t k = 0; k < h.size(); ++k) h[k] = static_cast<double>(bins_[k]) / static_cast<double>(inRange_);
  return h;
}

std::vector<double> SignalStatistics::autocorrelation() const {
  if (!hasVariance() || m_ == 0) return {};
  const double c0 = Covariance(0);
  if (!(c0 > 0)) return {};
  std::vector<double> rho(C_.size());
  for (size_t k = 0; k < C_.size(); ++k) rho[k] = Covariance(k) / c0;
  return rho;
}

std::optional<double> SignalStatistics::tauSteps() const {
  if (!hasVariance() || !(m_ > L_ + kTauAfterLag)) return std::nullopt;
  const double c0 = Covariance(0);
  if (!(c0 > 0)) return std::nullopt;
  const double oneMinusRho2 = 1 - Covariance(2) / c0;
  if (!(oneMinusRho2 > 0)) return std::nullopt;
  return 2 / oneMinusRho2;
}

double SignalStatistics::Covariance(size_t k) const { return C_[k] - lagMean_[0] * lagMean_[k]; }

}  // namespace hhlab
