/*
 * Turns a state that failed IsFiniteState into a NumericError naming the step, the time and each
 * tested variable that is not finite.
 */
#include "core/finite_state.h"

#include <string>

#include "core/number_text.h"

namespace hhlab {

std::string_view NonFiniteText(double x) {
  if (std::isnan(x)) return "NaN";
  // Called only for a value that is not finite: anything not NaN is an infinity, and its sign
  // picks the text.
  return x > 0 ? "+inf" : "-inf";
}

Error NonFiniteStateError(const NeuronState& S, int32_t iStep, double t) {
  std::string which;
  for (const StateVariable& v : kTestedStateVariables) {
    const double x = S.*v.value;
    if (std::isfinite(x)) continue;
    if (!which.empty()) which += ", ";
    which.append(v.name).append(" = ").append(NonFiniteText(x));
  }
  // t is in seconds, so times 1000 gives ms; width 0 adds no padding.
  return NumericError("The run left the numbers at step " + std::to_string(iStep) + " (t = " +
                      FormatFixed(t * 1000, 0, 3) + " ms): " + which +
                      ". A value far outside its physical range (a conductance, the capacitance, the injected "
                      "current) or too long a time step dt makes the equations diverge; the run was stopped");
}

}  // namespace hhlab
