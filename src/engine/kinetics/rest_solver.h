// The resting state both engines start from. The leak parameter that the
// fixed-value modes leave free (gL or tau_m) follows from the active
// conductance at rest; then either VL is derived so that Vrest is a zero of
// the total current, or, with VL fixed, Vrest relaxes to that zero.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/neuron_properties.h"

namespace hhlab {

// `V` is the engine's membrane voltage (V); `ionic(Iion, gSum)` gives the
// active current at the present V (A/cm^2, positive into the cell) and the
// conductance sum (S/cm^2); `steadyAt()` sets the gates and Ca to their
// steady state at the present V.
//
// With VL fixed, Vrest relaxes by forward Euler on the membrane equation. The
// state a relaxation step starts from is Vrest and the leak parameters alone:
// steadyAt() rebuilds the gates and Ca from V. A step that returns them bit for
// bit as they were has reached a fixed point in floating point, and every
// later step would repeat it exactly; with stopAtFixedPoint the solver ends
// there, with the very values and engine state the remaining steps would
// leave. (A solve that starts from the result of an earlier one, as the object
// neuron does after the procedural preparation, costs one step instead of at
// least a thousand.) Without it every step runs; the tests compare the two.
template <class IonicSum, class SteadyState>
void SolveRestState(NeuronProperties& P, double dt, double& V, IonicSum ionic, SteadyState steadyAt,
                    bool stopAtFixedPoint = true) {
  double Iion = 0, gSum = 0;
  const auto deriveLeak = [&] {
    if (P.IfSet_gL_or_tau == 2) {
      P.gL = P.Cm / P.tau_m - gSum;
    } else {
      P.tau_m = P.Cm / (gSum + P.gL);
    }
  };
  ionic(Iion, gSum);
  deriveLeak();
  if (P.IfSet_VL_or_Vrest == 2) {
    // A vanishing leak carries no current whatever VL is; VL = Vrest keeps it finite.
    P.VL = P.gL != 0 ? P.Vrest - Iion / P.gL : P.Vrest;
    return;
  }
  const auto same = [](double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); };
  for (int i = 1;; ++i) {
    V = P.Vrest;
    const double gL = P.gL, tau_m = P.tau_m;
    steadyAt();
    ionic(Iion, gSum);
    P.Vrest += dt / P.Cm * (Iion - (P.Vrest - P.VL) * P.gL);
    deriveLeak();
    if (stopAtFixedPoint && same(P.Vrest, V) && same(P.gL, gL) && same(P.tau_m, tau_m)) break;
    if ((std::abs(V - P.Vrest) < 1e-7 && i > 1000) || i == 10000) break;
  }
  V = P.Vrest;
}

}  // namespace hhlab
