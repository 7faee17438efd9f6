/*
 * Checks a restored session before it replaces the live one. The session-wide parameter rules run
 * first, and the fit table is checked only when they pass. The first problem found becomes an
 * input Error naming the backup file.
 */
#include "io/restored_values.h"

#include <cmath>

#include "core/error.h"
#include "io/param_check.h"

namespace hhlab {

namespace {

// The fit table's counts index FitVec and the table itself.
std::string FitTableProblem(const FitState& f) {
  // A count of 0 passes, so an empty fit is accepted.
  if (f.NFit < 0 || f.NFit > kMaxFit)
    return "NFit must be between 0 and " + std::to_string(kMaxFit) + " (it is " + std::to_string(f.NFit) + ")";
  if (f.NRowsFit < 0 || f.NRowsFit > kFitRows)
    return "NRowsFit must be between 0 and " + std::to_string(kFitRows) + " (it is " + std::to_string(f.NRowsFit) +
           ")";
  // Only rows 1 .. kFitRows are checked; row 0's fields are not examined here.
  for (int k = 1; k <= kFitRows; ++k) {
    const FitRow& r = f.FitTable[k];
    const std::string row = "fit-table row " + std::to_string(k);
    if (r.mark != 0 && r.mark != 1) return row + ": the mark must be 0 or 1 (it is " + std::to_string(r.mark) + ")";
    if (r.pos < 0 || r.pos > kMaxFit)
      return row + ": the position must be between 0 and " + std::to_string(kMaxFit) + " (it is " +
             std::to_string(r.pos) + ")";
    if (!std::isfinite(r.low) || !std::isfinite(r.high)) return row + ": the bounds must be finite numbers";
    // 0 is accepted here along with the row numbers 1 .. kFitRows.
    if (f.FitRowOf[k] < 0 || f.FitRowOf[k] > kFitRows)
      return "the fit's row list must hold rows between 0 and " + std::to_string(kFitRows) + " (it holds " +
             std::to_string(f.FitRowOf[k]) + ")";
  }
  // An empty string means no problem, which CheckRestoredValues tests with empty().
  return {};
}

}  // namespace

void CheckRestoredValues(const Session& s, const std::string& file) {
  std::string problem = SessionValueProblem(s);
  if (problem.empty()) problem = FitTableProblem(s.fit);
  if (!problem.empty()) throw InputError("the backup holds a value that cannot be used: " + problem, file);
}

}  // namespace hhlab
