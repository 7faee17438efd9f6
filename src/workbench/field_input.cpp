/*
 * Turns numbers typed in a field's display units into stored session values, and stored values
 * back into display units. NumericParam looks the name up and refuses entries that are not numbers
 * or integers. SetShownValue then checks integers for wholeness, divides numbers by the display
 * factor, and runs the range check before it writes, so a refused value changes nothing. The
 * holding potential and the fit tolerance have their own setters.
 */
#include "workbench/field_input.h"

#include <cmath>
#include <string>

#include "core/error.h"
#include "core/number_text.h"
#include "io/param_check.h"
#include "io/param_set.h"
#include "io/param_table.h"

namespace hhlab {

namespace {

const ParamInfo& NumericParam(std::string_view name) {
  const ParamInfo* p = FindParam(name);
  if (!p || (p->kind != ParamKind::Number && p->kind != ParamKind::Integer))
    throw InputError("\"" + std::string(name) + "\" is no numeric parameter");
  return *p;
}

}  // namespace

void SetShownValue(Session& s, std::string_view name, double shown) {
  const ParamInfo& p = NumericParam(name);
  if (p.kind == ParamKind::Integer) {
    // An integer value must be finite, whole and within ±2147483647, so the cast below is exact;
    // for example 2.5 fails because trunc gives 2.
    if (!std::isfinite(shown) || shown != std::trunc(shown) || std::abs(shown) > 2147483647.0)
      throw InputError(std::string(name) + " must be a whole number; " + FormatRoundTrip(shown) + " is not");
    const auto value = static_cast<int32_t>(shown);
    const std::string problem = RangeProblem(p, s, value);
    if (!problem.empty()) throw InputError(problem);
    p.access.setInteger(s, value);
    return;
  }
  // The conversions are divisions by the display factor (ms / 1000 = s).
  const double value = shown / p.displayFactor;
  const std::string problem = RangeProblem(p, s, value);
  if (!problem.empty()) throw InputError(problem);
  p.access.setNumber(s, value);
}

double ShownValue(const Session& s, std::string_view name) {
  const ParamInfo& p = NumericParam(name);
  if (p.kind == ParamKind::Integer) return p.access.getInteger(s);
  return p.access.getNumber(s) * p.displayFactor;
}

void SetHoldingShown(Session& s, double mV) {
  if (!std::isfinite(mV)) throw InputError("Vh-Vr must be a finite number");
  // The field shows mV relative to rest, but Vh is stored as an absolute value in volts: -10 mV
  // with Vrest -0.07 gives Vh = -0.08.
  s.run.Vh = mV / 1000 + s.NP.Vrest;
}

void SetToleranceShown(Session& s, double tolerance) {
  if (std::string problem = ToleranceProblem(tolerance); !problem.empty()) throw InputError(std::move(problem));
  s.settings.Tolerance = tolerance;
}

}  // namespace hhlab
