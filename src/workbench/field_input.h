// Values typed into the windows' number fields, in the units the fields show
// (ms, mV, uA/cm^2, S x 1e5 ...). The stored value is the shown value divided
// by the parameter's display factor (param_table.h), after the parameter's
// range check: a value out of range leaves the session as it was.
#pragma once

#include <string_view>

#include "core/session.h"

namespace hhlab {

// Stores `shown` into the parameter `name` (a number or integer entry of the
// parameter table). Throws an input Error that says why when the name is
// unknown, the value is no integer for an integer parameter, or it is out of
// the parameter's range.
void SetShownValue(Session& s, std::string_view name, double shown);

// The value of the parameter `name` as the field shows it.
double ShownValue(const Session& s, std::string_view name);

// " Vh-Vr, mV ": the holding potential relative to rest, Vh = mV / 1000 + Vrest.
void SetHoldingShown(Session& s, double mV);

// "Tolerance=" of the fit, after its rule (ToleranceProblem); throws an input
// Error that says why and leaves the session as it was.
void SetToleranceShown(Session& s, double tolerance);

}  // namespace hhlab
