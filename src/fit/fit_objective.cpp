// The objective of a fit to recorded samples: one run per sample.
#include "fit/fit_table.h"
#include "fit/simplex.h"
#include "runs/run_clamp.h"

namespace hhlab {

double FitObjective(Session& s, const FitPoint& x) {
  FitState& f = s.fit;
  for (int j = 1; j <= f.NFit; ++j) f.FitVec[j] = x[j];
  for (int row = 1; row < kFitRows; ++row) {
    const FitRow& r = f.FitTable[row];
    if (r.mark == 1 && (f.FitVec[r.pos] < r.low || f.FitVec[r.pos] > r.high)) return kInfeasible;
  }
  ScatterFitVector(s);
  double sum = 0;
  for (int k = 1; k <= s.inputs().samples.NSmpls; ++k) {
    s.inputs().samples.Smpl = k;
    const double R = RunClamp(s);  // applies sample k's protocol, sc_Simplex among it
    sum += R / s.inputs().samples.sc_Simplex;
  }
  return sum;
}

SimplexOutcome SimplexFit(Session& s) { return SimplexFit(s, FitObjective); }

}  // namespace hhlab
