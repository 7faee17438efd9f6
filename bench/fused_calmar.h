// A hand-written, fused one-compartment step of the squid-axon neuron: the same
// equations and update order as the object engine's "Calmar" neuron (Na, K,
// resurgent Na of the "Zastek" form, AHP, leak), with no virtual calls and the
// parameters copied into locals. It is the yardstick the engines' steps are
// measured against.
#pragma once

#include "core/neuron_properties.h"
#include "core/neuron_state.h"
#include "core/rate_forms.h"

namespace hhlab::bench {

struct FusedCalmar {
  NeuronProperties P;
  NeuronState S;
  double dt;

  void Step(double Iinj) {
    const double x = S.V * 1000.0;
    const double u = x - P.Vshift;
    const double um = u - P.NaThreshShift;
    const double Vold = S.V;
    const double dVdtOld = S.dVdt;

    // Resurgent Na ("Zastek").
    const double ur = x - P.Tr_NaR;
    const GateRates mR = FromAlphaBeta(P.a1NaR * Rate(P.a2NaR - ur, P.a3NaR, P.a4NaR),
                                       P.b1NaR * Rate(P.b2NaR - ur, P.b3NaR, P.b4NaR));
    const GateRates hR = FromAlphaBeta(P.c1NaR * Rate(P.c2NaR - ur, P.c3NaR, P.c4NaR),
                                       P.d1NaR * InvExpA(P.d2NaR - ur, P.d3NaR, P.d4NaR));
    Relax(S.mmR, dt, mR);
    Relax(S.hhR, dt, hR);
    const double INaR = S.mmR * S.mmR * S.mmR * S.hhR * (1 - P.IfBlockNaR) * P.gNaR * (S.V - P.VNaR);

    // Na.
    const GateRates m = FromAlphaBeta(P.a1Na * Rate(P.a2Na - um, P.a3Na, P.a4Na),
                                      P.b1Na * Rate(P.b2Na - um, P.b3Na, P.b4Na));
    const GateRates h = FromAlphaBeta(P.c1Na * Rate(P.c2Na - u, P.c3Na, P.c4Na),
                                      P.d1Na * InvExpA(P.d2Na - u, P.d3Na, P.d4Na));
    Relax(S.mm, dt, m);
    Relax(S.hh, dt, h);
    const double INa = S.mm * S.mm * S.mm * S.hh * (1 - P.IfBlockNa) * P.gNa * (S.V - P.VNa);

    // K.
    const GateRates n = FromAlphaBeta(P.a1K * ExpRatio(P.a2K - u, P.a3K), P.b1K * ExpClamp((P.b2K - u) / P.b3K));
    Relax(S.nn, dt, n);
    const double n2 = S.nn * S.nn;
    const double IK = n2 * n2 * (1 - P.IfBlockK) * P.gK * (S.V - P.VK);

    // AHP, forward Euler.
    const double y = x + 35;
    const double tauW = 2000.0 / (3.3 * ExpClamp(y / 20) + ExpClamp(-y / 20));
    const double wInf = 1.0 / (1.0 + ExpClamp(-y / 10));
    S.wAHP += (1000.0 * dt / tauW) * (wInf - S.wAHP);
    const double IAHP = S.wAHP * (1 - P.IfBlockAHP) * P.gAHP * (S.V - P.VK);

    // Ca is driven by no current in this family; it relaxes toward rest.
    S.Ca += dt * (-(S.Ca - P.Ca_rest) / P.tau_Ca);

    const double IL = (S.V - P.VL) * P.gL * (1 - P.IfBlockPass);
    S.Isum = -(INaR + INa + IK + IAHP) - IL + Iinj;
    S.V += dt * S.Isum / P.Cm;
    S.Vold = Vold;
    S.dVdt = (S.V - Vold) / dt;
    S.d2Vdt2 = (S.dVdt - dVdtOld) / dt;
    S.PSC = S.Isum * P.Square * 1e9;
    S.gSum = S.mm * S.mm * S.mm * S.hh * (1 - P.IfBlockNa) * P.gNa + n2 * n2 * (1 - P.IfBlockK) * P.gK +
             S.mmR * S.mmR * S.mmR * S.hhR * (1 - P.IfBlockNaR) * P.gNaR +
             S.wAHP * (1 - P.IfBlockAHP) * P.gAHP;
  }
};

}  // namespace hhlab::bench
