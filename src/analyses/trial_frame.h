// The frame of the current sweeps: the stimulus a sweep changes is saved at
// its start and put back at its end, however it ends (done, stopped or
// failed), and the currents of its points.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/session.h"

namespace hhlab {

// Saves Iind, t_Iind and the clamp mode, then sets a current clamp whose
// step lasts the whole trial (t_Iind = 1e8 s). The destructor restores the
// three values bit for bit.
class TrialFrame {
 public:
  explicit TrialFrame(Session& s);
  ~TrialFrame();
  TrialFrame(const TrialFrame&) = delete;
  TrialFrame& operator=(const TrialFrame&) = delete;

 private:
  Session& s_;
  double Iind_, t_Iind_;
  int32_t If_I_V_or_g_;
};

// Upper bound on the points of one current sweep.
inline constexpr size_t kMaxSweepPoints = 1000000;

// Trials of a sweep of Iind = k step, k = 0 .. trunc(max / step): that many
// plus one, none when the quotient is negative. Throws an input Error for a
// zero or non-finite step or range and for more than kMaxSweepPoints trials.
size_t CurrentSweepPoints(double Iind_max, double Iind_step);

}  // namespace hhlab
