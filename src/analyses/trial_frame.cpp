/*
 * Holds the stimulus that a current sweep overrides, and counts a sweep's trials. The initializer
 * list copies Iind, t_Iind and the clamp mode before the constructor body overwrites two of them,
 * and the destructor writes all three back whenever the frame's scope is left.
 */
#include "analyses/trial_frame.h"

#include <cmath>
#include <string>

#include "core/error.h"
#include "core/number_text.h"

namespace hhlab {

namespace {

constexpr double kWholeTrial = 1e8;  // s: a step longer than any trial
constexpr int32_t kCurrentClamp = 2;

}  // namespace

TrialFrame::TrialFrame(Session& s)
    : s_(s), Iind_(s.run.Iind), t_Iind_(s.run.t_Iind), If_I_V_or_g_(s.NP.If_I_V_or_g) {
  s.run.t_Iind = kWholeTrial;
  s.NP.If_I_V_or_g = kCurrentClamp;
}

TrialFrame::~TrialFrame() {
  s_.run.Iind = Iind_;
  s_.run.t_Iind = t_Iind_;
  s_.NP.If_I_V_or_g = If_I_V_or_g_;
}

size_t CurrentSweepPoints(double Iind_max, double Iind_step) {
  if (!std::isfinite(Iind_max)) throw InputError("Iind_max must be a finite number of pA");
  if (!std::isfinite(Iind_step) || Iind_step == 0)
    throw InputError("the step for Iind must be a non-zero number of pA; it is " + FormatRoundTrip(Iind_step));
  // With Iind_max 100 and step 30, trunc(3.33) = 3, giving 4 trials at 0, 30, 60 and 90; max -10
  // with step 5 gives -2 and no trial.
  const double M = std::trunc(Iind_max / Iind_step);
  if (M < 0) return 0;
  if (!(M < static_cast<double>(kMaxSweepPoints)))
    throw InputError("Iind_max / step gives more than " + std::to_string(kMaxSweepPoints) + " trials");
  return static_cast<size_t>(M) + 1;
}

}  // namespace hhlab
