/*
 * Recomputes the clamp command and the injected current density from the session's RunGlobals
 * alone. A pulse train is chosen when Freq_Iind > 0 and t_Iind < 5 ms. Otherwise a step is used,
 * which for the current becomes a sine when Freq_Iind is not 0.
 */
#include "support/stimulus.h"

#include <cmath>

namespace hhlab::test {

namespace {

bool IsPulseTrain(const RunGlobals& r) { return r.Freq_Iind > 0 && r.t_Iind < 0.005; }

// Whether d lies inside one of the train's pulses.
bool InPulse(const RunGlobals& r, double d) {
  // For example, Freq_Iind = 100 and d = 0.023 give k = 2 and tk = 0.02. With t_Iind = 0.002, d
  // lies past that pulse.
  const double k = std::trunc(d * r.Freq_Iind);
  const double tk = k / r.Freq_Iind;
  return tk < d && d < tk + r.t_Iind && k <= 10;
}

}  // namespace

double ClampCommandAt(const Session& s, double t) {
  const RunGlobals& r = s.run;
  if (IsPulseTrain(r)) return InPulse(r, t) ? r.Vh : s.NP.Vrest;
  return r.t_IindShift <= t && t <= r.t_IindShift + r.t_Iind ? r.Vh : s.NP.Vrest;
}

double InjectedCurrentAt(const Session& s, double t) {
  const RunGlobals& r = s.run;
  const double d = t - r.t_IindShift;
  const double density = r.Iind / (s.NP.Square * 1e9);
  if (IsPulseTrain(r)) return InPulse(r, d) ? density : 0;
  if (!(d > 0 && d <= r.t_Iind)) return 0;
  return r.Freq_Iind != 0 ? density * std::sin(2 * M_PI * r.Freq_Iind * d) : density;
}

}  // namespace hhlab::test
