// Migliore-family kinetics that only the procedural engine has: the level the
// slow Na inactivation starts from, and the A-type K current the procedural
// engine gives every family except Cummins and Lyle. u in mV, no model shift;
// time constants in ms with the floors of the model. The Na and K gates of
// the step are the object engine's (channels_migliore.h).
#pragma once

#include "core/rate_forms.h"

namespace hhlab {

// Steady state of the slow Na inactivation at a run start: it tends to 0.8 at
// depolarisation, where the step's tends to 0.5, so the gate relaxes from one
// to the other during a run.
inline double MigliNaIRestInf(double u) {
  const double e = ExpClamp((u + 58) / 2);
  return (1 + 0.8 * e) / (1 + e);
}

// A-type K: activation nA and inactivation lA.
inline GateRates MigliKAActivation(double u) {
  const double zeta = 1 / (1 + ExpClamp((u + 40) / 5));
  const double c = 1 + ExpClamp(-0.038 * (u - 11) * (1.5 + zeta));
  const double tau = 4 * ExpClamp(-0.038 * (u - 11) * (0.825 + zeta)) / c;
  return {Max(tau, 0.1), 1 / c};
}

inline GateRates MigliKAInactivation(double u) {
  return {Max(0.26 * (u + 50), 2), Boltzmann(0.11 * (u + 56))};
}

}  // namespace hhlab
