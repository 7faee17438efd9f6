// Setting one parameter by name, as the command line's --set NAME=VALUE does:
// the value in engine units, checked against the parameter's physical range
// before anything changes.
#pragma once

#include <string>
#include <string_view>

#include "core/session.h"
#include "io/param_table.h"

namespace hhlab {

// Why the value cannot be given to the parameter, or an empty string when it
// can. Cross-field rules read the session (ro > 0 with "2-points").
std::string RangeProblem(const ParamInfo& p, const Session& s, double value);
std::string RangeProblem(const ParamInfo& p, const Session& s, int32_t value);
std::string RangeProblem(const ParamInfo& p, const Session& s, std::string_view value);

// Sets the parameter `name` from its text `value` ("." decimal point, any
// exponent form). Throws an input Error that says why (an unknown name with
// the closest valid names, a value that is no number of the parameter's
// kind, a value out of range) and then leaves the session unchanged.
void SetParameter(Session& s, std::string_view name, std::string_view value);

// "NAME=VALUE" as given to --set.
void SetParameterAssignment(Session& s, std::string_view assignment);

}  // namespace hhlab
