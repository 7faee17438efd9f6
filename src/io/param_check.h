// The rules the values of the parameter table keep, wherever they enter: a
// parameter file, --set, the windows' fields, a restored backup; and once more
// over the whole session before a run or a fit starts. One rule per table
// entry (its ParamCheck) plus the rules that tie two values together.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/session.h"
#include "io/param_table.h"

namespace hhlab {

// Why `value` breaks the rule of p alone, or an empty string when it keeps it.
std::string ValueProblem(const ParamInfo& p, double value);
std::string ValueProblem(const ParamInfo& p, int32_t value);
std::string ValueProblem(const ParamInfo& p, std::string_view value);

// A rule tying two values of the session that it breaks, with their names.
struct CoupledProblem {
  std::string message;
  std::array<std::string_view, 2> names;
};

// The first rule tying two values that the session breaks:
//   "2-points" needs ro > 0 (the dendritic update divides by gd = ro gs);
//   t_end holds at least one time step dt (a run of 0 steps measures nothing).
std::optional<CoupledProblem> FindCoupledProblem(const Session& s);

// Why `value` cannot be given to p in session s: the rule of p, then the
// rules tying p to other values of s, with `value` in place. Empty when it can.
std::string RangeProblem(const ParamInfo& p, const Session& s, double value);
std::string RangeProblem(const ParamInfo& p, const Session& s, int32_t value);
std::string RangeProblem(const ParamInfo& p, const Session& s, std::string_view value);

// Why the fit's "Tolerance=" (the relative spread of the vertex values at
// which the search stops) cannot take `value`: it must be a finite number, 0
// or more (0 stands for the default). Empty when it can.
std::string ToleranceProblem(double value);

// The first value of the session that breaks a rule, with its value: every
// entry of the parameter table, the rules tying two values, the selected
// sample Smpl (a column 0..20) and NSteps (min(trunc(t_end/dt), 1e6), as
// Session::SetTEnd and SetDt keep it). Empty when the session keeps them all.
std::string SessionValueProblem(const Session& s);

}  // namespace hhlab
