// A hand-written, fused one-compartment step of the squid-axon neuron: the same
// equations and update order as the object engine's "Calmar" neuron (Na, K,
// resurgent Na of the "Zastek" form, AHP, leak), with no virtual calls and the
// membrane of one compartment or of soma plus dendrite chosen at compile time.
// It is the yardstick the engines' steps are measured against. FusedCalmarNaK
// is the whole run of the squid axon with only the currents that have
// conductance in its preset (Na, K, leak): rest, steps, spike count.
#pragma once

#include "core/neuron_properties.h"
#include "core/neuron_state.h"
#include "core/rate_forms.h"
#include "engine/kinetics/calmar.h"
#include "engine/kinetics/rest_solver.h"
#include "fused_membrane.h"

namespace hhlab::bench {

struct FusedCalmar {
  NeuronProperties P;
  NeuronState S;
  double dt;

  template <Compartments order = Compartments::OnePoint>
  void Step(double Iinj) {
    const double x = S.V * 1000.0;
    const double u = x - P.Vshift;
    const double um = u - P.NaThreshShift;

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

    FusedMembrane<order>(P, S, dt, INaR + INa + IK + IAHP, Iinj);
    S.gSum = S.mm * S.mm * S.mm * S.hh * (1 - P.IfBlockNa) * P.gNa + n2 * n2 * (1 - P.IfBlockK) * P.gK +
             S.mmR * S.mmR * S.mmR * S.hhR * (1 - P.IfBlockNaR) * P.gNaR +
             S.wAHP * (1 - P.IfBlockAHP) * P.gAHP;
  }
};


// The squid axon with only the currents that have conductance in its preset
// (Na, K, leak; gNaR = gAHP = 0): brought to rest by the rest relaxation both
// engines use, stepped under a constant injected current, spikes counted at
// their peak above SpikeLevel with the run measurement's 1 ms dead time.
struct FusedCalmarNaK {
  NeuronProperties P;
  NeuronState S;
  double dt;

  // Gates at their steady state at the present V.
  void Steady() {
    const TwoGateRates na = CalmarNaRates(P, S.V * 1000.0);
    S.mm = na.m.inf;
    S.hh = na.h.inf;
    S.nn = CalmarKRates(P, S.V * 1000.0).inf;
  }
  // Advances the gates by dt at the present V; returns INa + IK, and the
  // conductance through gSum.
  double Currents(double& gSum) {
    const double x = S.V * 1000.0;
    const TwoGateRates na = CalmarNaRates(P, x);
    Relax(S.mm, dt, na.m);
    Relax(S.hh, dt, na.h);
    Relax(S.nn, dt, CalmarKRates(P, x));
    const double fNa = S.mm * S.mm * S.mm * S.hh * (1.0 - P.IfBlockNa);
    const double n2 = S.nn * S.nn;
    const double fK = n2 * n2 * (1.0 - P.IfBlockK);
    gSum = fNa * P.gNa + fK * P.gK;
    return fNa * P.gNa * (S.V - P.VNa) + fK * P.gK * (S.V - P.VK);
  }
  void Rest() {
    S.V = P.Vrest;
    Steady();
    SolveRestState(
        P, dt, S.V,
        [this](double& Iion, double& gSum) { Iion = -Currents(gSum); },
        [this] { Steady(); });
    Steady();
    S.dVdt = 0;
  }
  void Step(double Iinj) {
    double gSum;
    const double I = Currents(gSum);
    FusedMembrane<Compartments::OnePoint>(P, S, dt, I, Iinj);
    S.gSum = gSum;
  }
  // nSteps steps under Iinj (mA/cm^2) from rest; returns the spike count.
  int Run(int nSteps, double Iinj, double SpikeLevel_mV) {
    Rest();
    const double level = SpikeLevel_mV / 1000;
    int spikes = 0;
    bool rising = false;
    double tSpike = -1;
    for (int i = 1; i <= nSteps; ++i) {
      Step(Iinj);
      const double t = i * dt;
      if (tSpike + 0.001 > t) rising = false;
      if (S.V <= level) continue;
      if (S.V > S.Vold) {
        rising = true;
      } else if (rising) {
        rising = false;
        tSpike = t;
        ++spikes;
      }
    }
    return spikes;
  }
};

}  // namespace hhlab::bench
