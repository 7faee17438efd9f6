// Ca currents and the inner Ca concentration of the procedural engine.
#include "core/family.h"
#include "engine/procedural/currents.h"
#include "engine/procedural/kinetics_common.h"

namespace hhlab {

double ComputeICaH(Session& s) {
  const NeuronProperties& P = s.NP;
  NeuronState& S = s.NV;
  const double dt = s.run.dt;
  const double x = S.V * 1000.0;
  double I;
  if (s.proc.dispatch.family == Family::Cummins) {
    const CumCaHRates r = CumCaHRatesAt(x);
    Relax(S.mCaH, dt, r.m);
    Relax(S.hCaH, dt, r.h);
    Relax(S.kCaH, dt, r.k);
    I = S.mCaH * S.hCaH * S.kCaH * P.gCaH * (S.V - kVCa);
  } else {
    // Reversal from the Ca of the start of the step.
    const double ECa = NernstCa(P, S.Ca);
    Relax(S.mCaH, dt, CaHActivation(x));
    Relax(S.hCaH, dt, CaHInactivation(x));
    I = S.mCaH * S.mCaH * S.hCaH * P.gCaH * (S.V - ECa);
  }
  s.proc.ICaH = I;
  return I;
}

double ComputeICaT(Session& s) {
  const NeuronProperties& P = s.NP;
  NeuronState& S = s.NV;
  const double dt = s.run.dt;
  const double x = S.V * 1000.0;
  double I;
  if (s.proc.dispatch.family == Family::Cummins) {
    const CumCaTRates r = CumCaTRatesAt(x);
    Relax(S.mCaT, dt, r.m);
    Relax(S.hCaT, dt, r.h);
    I = S.mCaT * S.hCaT * P.gCaT * (S.V - kVCa);
  } else {
    const DestexheCaTRates r = DestexheCaTRatesAt(x);
    Relax(S.mCaT, dt, r.m);
    Relax(S.hCaT, dt, r.h);
    I = S.mCaT * S.mCaT * S.hCaT * P.gCaT * (S.V - kVCa);
  }
  s.proc.ICaT = I;
  return I;
}

void CalciumStep(Session& s) {
  const NeuronProperties& P = s.NP;
  const double ICa = s.proc.ICaT + s.proc.ICaH;
  // Valence 2; 1e6 turns mA/cm^2 / (C/mol cm) into mM/s.
  s.NV.Ca += s.run.dt * (-ICa / 2.0 / P.Faraday / P.dCa * 1e6 - (s.NV.Ca - P.Ca_rest) / P.tau_Ca);
}

}  // namespace hhlab
