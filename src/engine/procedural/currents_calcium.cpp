// Ca currents and the inner Ca concentration of the procedural engine.
#include "core/family.h"
#include "engine/procedural/currents.h"
#include "engine/procedural/kinetics_common.h"

namespace hhlab {

double ComputeICaH(const RunContext& c) {
  const NeuronProperties& P = c.NP;
  NeuronState& S = c.run.NV;
  const double dt = c.protocol.dt;
  // The rate functions take mV, while V is stored in volts.
  const double x = S.V * 1000.0;
  double I;
  if (c.dispatch.family == Family::Cummins) {
    const CumCaHRates r = CumCaHRatesAt(x);
    Relax(S.mCaH, dt, r.m);
    Relax(S.hCaH, dt, r.h);
    Relax(S.kCaH, dt, r.k);
    // The Cummins CaH reverses at the fixed kVCa rather than at a Nernst potential from Ca.
    I = S.mCaH * S.hCaH * S.kCaH * P.gCaH * (S.V - kVCa);
  } else {
    // Reversal from the Ca of the start of the step.
    const double ECa = NernstCa(P, S.Ca);
    Relax(S.mCaH, dt, CaHActivation(x));
    Relax(S.hCaH, dt, CaHInactivation(x));
    // The non-Cummins CaH uses m^2 h, so its gate exponents differ from the Cummins m h k.
    I = S.mCaH * S.mCaH * S.hCaH * P.gCaH * (S.V - ECa);
  }
  c.run.proc.ICaH = I;
  return I;
}

double ComputeICaT(const RunContext& c) {
  const NeuronProperties& P = c.NP;
  NeuronState& S = c.run.NV;
  const double dt = c.protocol.dt;
  const double x = S.V * 1000.0;
  double I;
  if (c.dispatch.family == Family::Cummins) {
    const CumCaTRates r = CumCaTRatesAt(x);
    Relax(S.mCaT, dt, r.m);
    Relax(S.hCaT, dt, r.h);
    // The Cummins CaT is linear in m; the other families square it at 578.
    I = S.mCaT * S.hCaT * P.gCaT * (S.V - kVCa);
  } else {
    const DestexheCaTRates r = DestexheCaTRatesAt(x);
    Relax(S.mCaT, dt, r.m);
    Relax(S.hCaT, dt, r.h);
    I = S.mCaT * S.mCaT * S.hCaT * P.gCaT * (S.V - kVCa);
  }
  c.run.proc.ICaT = I;
  return I;
}

void CalciumStep(const RunContext& c) {
  const NeuronProperties& P = c.NP;
  // Both Ca currents must already be stored for this step. An inward (negative) current raises Ca,
  // while the second term relaxes it to Ca_rest with time constant tau_Ca, both in one forward
  // Euler step of dt.
  const double ICa = c.run.proc.ICaT + c.run.proc.ICaH;
  // Valence 2; 1e6 turns mA/cm^2 / (C/mol cm) into mM/s.
  c.run.NV.Ca += c.protocol.dt * (-ICa / 2.0 / P.Faraday / P.dCa * 1e6 - (c.run.NV.Ca - P.Ca_rest) / P.tau_Ca);
}

}  // namespace hhlab
