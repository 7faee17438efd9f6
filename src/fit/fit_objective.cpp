// The objective of a fit to recorded samples: one run per sample.
#include <algorithm>

#include "core/error.h"
#include "core/number_text.h"
#include "core/sample_set.h"
#include "fit/fit_table.h"
#include "fit/simplex.h"
#include "runs/run_check.h"
#include "io/load_sequence.h"
#include "runs/run_clamp.h"

namespace hhlab {

double FitObjective(Session& s, const FitPoint& x) {
  FitState& f = s.fit;
  for (int j = 1; j <= f.NFit; ++j) f.FitVec[j] = x[j];
  for (int row = 1; row < kFitRows; ++row) {
    const FitRow& r = f.FitTable[row];
    if (r.mark == 1 && (f.FitVec[r.pos] < r.low || f.FitVec[r.pos] > r.high)) return kInfeasible;
  }
  const NeuronProperties untouched = s.NP;
  ScatterFitVector(s);
  double sum = 0;
  int32_t compared = 0;
  double longest = 0;  // s, the longest run
  for (int k = 1; k <= s.inputs().samples.NSmpls; ++k) {
    s.inputs().samples.Smpl = k;
    // Applies sample k's protocol, sc_Simplex among it. Every run of a fit is
    // whole: a Stop ends the fit after the iteration in progress.
    const double R = RunClamp(s, OnStop::Complete);
    sum += R / s.inputs().samples.sc_Simplex;
    compared += s.meas.nCompared;
    longest = std::max(longest, s.run.NSteps * s.run.dt);
  }
  if (compared == 0) {
    // Every deviation is 0 whatever the point: the search would "converge" at
    // once on nothing. Which points are compared does not depend on the
    // fitted parameters, so the first evaluation tells, and the model is left
    // as it was.
    s.NP = untouched;
    GatherFitVector(s);
    s.SetMemoColour(Memo::Simplex, MemoColour::Red);
    s.Log(Memo::Simplex, "Nothing was compared: the fit stops.");
    if (s.inputs().samples.NSmpls < 1) throw InputError("Nothing to fit: the configuration has no sample (NSmpls = 0)");
    throw InputError("Nothing was compared: no sample's run has a step after t_IindShift = " +
                     FormatFixed(s.run.t_IindShift * 1000, 0, 3) + " ms within its first " +
                     std::to_string(kDeviationRows) + " steps (the longest run ends at " +
                     FormatFixed(longest * 1000, 0, 3) + " ms), so the fit has no deviation to minimise");
  }
  return sum;
}

SimplexOutcome SimplexFit(Session& s) {
  // The session as the fit's runs will see it; each run checks its sample's settings again.
  CheckSessionForRun(s);
  // A sample's settings stay in force for the next sample's run unless that
  // sample sets them again, so the first evaluation would see the
  // configuration as loaded and every later one the state the last sample
  // leaves. Applying every sample's settings once, in order, makes each
  // evaluation the same function of the point.
  for (int k = 1; k <= s.inputs().samples.NSmpls; ++k) {
    s.inputs().samples.Smpl = k;
    LoadSampleParameters(s);
  }
  return SimplexFit(s, FitObjective);
}

}  // namespace hhlab
