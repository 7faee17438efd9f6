// The membrane part of the fused hand-written steps (fused_calmar.h,
// fused_families.h): what follows the channel currents in the object engine's
// step, for the injected current alone.
#pragma once

#include "core/neuron_properties.h"
#include "core/neuron_state.h"
#include "core/procedural_state.h"

namespace hhlab::bench {

// The membrane update after the channels: leak, forward Euler of V (and of
// the dendrite's VatE with two points), the derivatives, PSC. I is the sum
// of the channel currents (outward positive).
template <Compartments order>
inline void FusedMembrane(const NeuronProperties& P, NeuronState& S, double h, double I, double Iinj) {
  const double Vold = S.V;
  const double dVdtOld = S.dVdt;
  const double IL = (S.V - P.VL) * P.gL * (1.0 - P.IfBlockPass);
  S.Isum = -I - IL + Iinj;
  if constexpr (order == Compartments::OnePoint) {
    S.dVdt = S.Isum / P.Cm;
    S.V += h * S.dVdt;
  } else {
    const double gs = P.Cm / P.tau_m;
    const double Vd = S.VatE;
    S.VatE = Vd + (h / P.tau_m) * (-(Vd - P.Vrest) - (P.ro + 2) * (Vd - S.V));
    S.V += (h / P.tau_m) * (P.ro * (Vd - S.V) + S.Isum / gs);
  }
  S.Vold = Vold;
  S.dVdt = (S.V - Vold) / h;
  S.d2Vdt2 = (S.dVdt - dVdtOld) / h;
  S.PSC = S.Isum * P.Square * 1e9;
}

// Ca of the shell: influx by ICa (mA/cm^2), removal toward Ca_rest.
inline void FusedCa(const NeuronProperties& P, NeuronState& S, double dt, double ICa) {
  S.Ca += dt * (-ICa / 2.0 / P.Faraday / P.dCa * 1e6 - (S.Ca - P.Ca_rest) / P.tau_Ca);
}

}  // namespace hhlab::bench
