// Downhill simplex (Nelder & Mead) over the marked parameters of the fit
// table: reflection, expansion, one-dimensional contraction and shrinking
// toward the best vertex.
#pragma once

#include <functional>

#include "core/session.h"
#include "fit/fit_table.h"

namespace hhlab {

// The function the search minimises, evaluated at a point x[1..NFit].
using SimplexObjective = std::function<double(Session&, const FitPoint&)>;

enum class SimplexOutcome {
  Converged,     // the relative spread of the vertex values fell below the tolerance
  Stopped,       // the user asked to stop; the best vertex is written back
  NmaxExceeded,  // 5000 evaluations without convergence; nothing is written back
};

// Fits the marked parameters (run ReadFitMarks first) to the samples:
// builds the start simplex from the current parameters, searches, writes the
// best vertex into FitVec and NP, runs the samples once more at it and ends
// the fit log with "Stop Simplex.". Refuses (throws an input Error) when no
// parameter or more than 15 are marked, or when the tolerance is negative or
// not finite. An objective value that is NaN or infinite stops the search at
// once with a numeric Error; an Error of the objective (a run that cannot
// start or that diverges) stops it too. Either way NP and FitVec get the start
// point back and the fit log ends with "Stop Simplex: " and the reason.
SimplexOutcome SimplexFit(Session& s);
// The same with another objective (tests minimise known functions through the
// code path of a real fit).
SimplexOutcome SimplexFit(Session& s, const SimplexObjective& objective);

// Progress line of one iteration: "nfunk=" count (4 wide) ",  F=" value.
std::string SimplexProgressLine(int nfunk, double F);

}  // namespace hhlab
