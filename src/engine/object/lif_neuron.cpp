#include "engine/object/lif_neuron.h"

#include "engine/object/threshold_o.h"

namespace hhlab {

void TLIFNrn::Init() {
  S.V = P.Vrest;
  S.phase = kPhaseIdle;
}

void TLIFNrn::Step(double uDen, double sDen, double uSom, double sSom, double, double Iinj, double) {
  const ThresholdTables& thr = thresholds();
  const double t = this->t();
  S.Vold = S.V;
  S.VT = ThreshOfState(thr, family_, P, S.dVdt, t - S.tSpike);
  S.phase = kPhaseIdle;
  if (S.V > P.Vrest + S.VT) {
    S.phase = kPhaseSpike;
    S.tSpike = t;
    S.V = P.Vreset;
  }
  const double Iext = uDen + uSom - (sDen + sSom) * (S.V + 0.07);
  S.Isum = -P.gL * (S.V - P.VL) + Iinj;
  S.dVdt = 0;
  // Integrate outside the refractory period; |tSpike| < 1 ms stands for "no
  // spike yet" (the creation value 0), so a spike in the first millisecond is
  // followed by no refractory period.
  if (S.tSpike + P.tau_abs < t || Abs(S.tSpike) < 0.001) {
    S.dVdt = (S.Isum + Iext) / P.Cm;
    S.V += dt() * S.dVdt;
  }
  S.PSC = (Iext + S.Isum) * P.Square * 1e9;
  S.VT = ThreshOfState(thr, family_, P, S.dVdt, t - S.tSpike);
}

}  // namespace hhlab
