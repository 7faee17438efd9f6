// Setting one parameter by name, as the command line's --set NAME=VALUE does:
// the value in engine units, checked against the parameter's physical range
// (param_check.h) before anything changes.
#pragma once

#include <string>
#include <string_view>

#include "core/session.h"
#include "io/param_check.h"
#include "io/param_table.h"

namespace hhlab {

// Sets the parameter `name` from its text `value` ("." decimal point, any
// exponent form). Throws an input Error that says why (an unknown name with
// the closest valid names, a value that is no number of the parameter's
// kind, a value out of range) and then leaves the session unchanged.
void SetParameter(Session& s, std::string_view name, std::string_view value);

// "NAME=VALUE" as given to --set.
void SetParameterAssignment(Session& s, std::string_view assignment);

}  // namespace hhlab
