// Rate helpers of the procedural kinetics, in their own argument order (slope
// or rate code first, membrane variable last). They are the shared rate forms
// of core/rate_forms.h under the names the procedural kinetics use.
#pragma once

#include "core/rate_forms.h"

namespace hhlab {

// x / (exp(x/a) - 1), equal to a (1 - x/(2a)) near its removable singularity x = 0.
inline double Vtrap(double a, double x) { return ExpRatio(x, a); }

// d = 1: Vtrap(s, x); d = 0: exp(x/s); otherwise x / (exp(x/s) - d).
inline double RateA(double d, double s, double x) { return Rate(x, s, d); }

// 1 / (exp(x/s) - d).
inline double RateB(double d, double s, double x) { return InvExpA(x, s, d); }

}  // namespace hhlab
