#include "engine/procedural/stimulus.h"

#include <cmath>
#include <numbers>

#include "core/numeric.h"
#include "core/sample_set.h"
#include "engine/procedural/noisy_current.h"

namespace hhlab {

namespace {

// Last pulse index of a train: pulses k = 0..10.
constexpr double kLastPulse = 10;
// A train is a Freq_Iind > 0 with a window shorter than this (c).
constexpr double kTrainMaxWidth = 0.005;

bool IsPulseTrain(const Protocol& run) { return run.Freq_Iind > 0 && run.t_Iind < kTrainMaxWidth; }

// Inside pulse k = trunc(d Freq) of a train started at d = 0.
bool InsidePulse(const Protocol& run, double d) {
  const double k = std::trunc(d * run.Freq_Iind);
  const double tk = k / run.Freq_Iind;
  return tk < d && d < tk + run.t_Iind && k <= kLastPulse;
}

// Quotient equal to its truncation: i is a multiple of the period.
bool IsMultiple(double q) { return std::trunc(q) == q; }

}  // namespace

double InjectedCurrent(const RunContext& c) {
  const Protocol& run = c.protocol;
  const double toDensity = c.NP.Square * 1e9;  // pA -> mA/cm^2
  const double d = c.run.t - run.t_IindShift;
  double result = 0;
  if (0 < d && d <= run.t_Iind) {
    const double A =
        run.Freq_Iind != 0 ? run.Iind * std::sin(2 * std::numbers::pi * run.Freq_Iind * d) : run.Iind;
    double noise = 0;
    if (c.protocol.noise == NoiseKind::Current) NoisyCurrent(c, noise, 0, Abs(run.Iind));
    result = (A + noise) / toDensity;
  }
  if (IsPulseTrain(run)) result = InsidePulse(run, d) ? run.Iind / toDensity : 0.0;
  MeanderPulse(c);
  return result;
}

double CommandCurrent(const Protocol& p, double t) {
  const double d = t - p.t_IindShift;
  if (IsPulseTrain(p)) return InsidePulse(p, d) ? p.Iind : 0.0;
  if (!(0 < d && d <= p.t_Iind)) return 0;
  return p.Freq_Iind != 0 ? p.Iind * std::sin(2 * std::numbers::pi * p.Freq_Iind * d) : p.Iind;
}

double ClampCommand(const RunContext& c, double time) {
  const Protocol& run = c.protocol;
  const double Vrest = c.NP.Vrest;
  if (c.protocol.VhEqVexp) {
    // The recorded voltage is the command; the row stays inside the sample.
    const int col = c.protocol.Smpl;
    if (col < 0 || col >= kSampleCols) return Vrest;
    const double q = std::trunc(time / run.dt);
    const int row = q >= 0 ? static_cast<int>(Min(q, kSampleRows - 1)) : 0;  // NaN -> 0
    return c.inputs.samples.at(row, col) / 1000;
  }
  if (IsPulseTrain(run)) return InsidePulse(run, time) ? run.Vh : Vrest;
  return run.t_IindShift <= time && time <= run.t_IindShift + run.t_Iind ? run.Vh : Vrest;
}

void MeanderPulse(const RunContext& c) {
  const Protocol& set = c.protocol;
  const Protocol& run = c.protocol;
  if (set.reset != ResetKind::MeandersExceptApexes && set.reset != ResetKind::Meanders) return;
  if (!(run.FC_freq > 0)) return;
  const double A = -set.du_ResetField / 1000;  // mA/cm^2
  const double period = std::trunc(1 / run.FC_freq / run.dt);  // steps
  const double M = std::trunc(0.001 / run.dt);                 // 1 ms in steps
  // A period shorter than one step (or no time step) gives no meander.
  if (!(period >= 1) || !std::isfinite(period)) return;

  const double i = c.run.iStep;
  const double V = c.run.NV.V, Vold = c.run.NV.Vold;
  double& du = c.run.du_Reset;
  if (IsMultiple(i / period)) {
    du = A;
  } else if (IsMultiple((i - M) / period)) {
    du = -A;
  } else if (V < set.VminField / 1000 && du * A < 0) {
    du = 0;
  }
  if (set.reset == ResetKind::MeandersExceptApexes) {
    const double L = c.run.meas.WidthLevel / 1000;
    if (V > Max(L, Vold)) {
      if (Vold >= L) {
        du = 0;
      } else if (du == A) {
        du = A * (L - Vold) / (V - Vold);
      }
    }
  }
  if (i < period) du = 0;
}

}  // namespace hhlab
