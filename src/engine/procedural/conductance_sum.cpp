/*
 * Sums each channel's maximal conductance times its gate product and block factor into NV.gSum.
 * Exponents are chosen by family and slow-Na kind as in the Compute* routines. It advances no
 * gate, so it reflects the gates as last advanced.
 */
#include "engine/procedural/conductance_sum.h"

#include "core/family.h"
#include "core/numeric.h"

namespace hhlab {

void ConductanceSum(const RunContext& c) {
  const NeuronProperties& P = c.NP;
  NeuronState& S = c.run.NV;
  const Family family = c.dispatch.family;
  // The integrate-and-fire model (LIF_model == 1) also gives 0, whatever the family.
  if (family == Family::Passive || family == Family::Unknown || P.LIF_model == 1) {
    S.gSum = 0;
    return;
  }

  double gNaR = 0;
  switch (c.dispatch.slowNa) {
    case SlowNaKind::Cummins: gNaR = S.mmR * S.hhR * (1.0 - P.IfBlockNaR); break;
    case SlowNaKind::Generic: gNaR = S.mmR * S.mmR * S.mmR * S.hhR * (1.0 - P.IfBlockNaR); break;
    // Blocked with the fast Na, as its current is.
    case SlowNaKind::Lyle: gNaR = S.mmR * S.mmR * IntPower(3, S.hhR) * (1.0 - P.IfBlockNa); break;
  }
  gNaR *= P.gNaR;

  double gNa, gK, gKA, gKD, gKM, gCaH, gCaT;
  switch (family) {
    case Family::Migliore:
    case Family::Cummins: gNa = S.mm * S.mm * S.mm * S.hh * S.ii; break;
    // For Lyle, mm holds the open-state occupancy of the four-state Na, which ComputeINA copies
    // there, so it enters linearly.
    case Family::Lyle: gNa = S.mm; break;
    default: gNa = S.mm * S.mm * S.mm * S.hh; break;
  }
  switch (family) {
    case Family::Migliore:
    case Family::Cummins: gK = S.nn; break;
    case Family::Lyle: gK = S.nn * S.yK; break;
    default: gK = IntPower(4, S.nn); break;
  }
  switch (family) {
    case Family::Cummins: gKA = S.nA * S.nA * S.nA * S.lA; break;
    case Family::Lyle: gKA = IntPower(4, S.nA) * IntPower(3, S.lA); break;
    default: gKA = S.nA * S.lA; break;
  }
  if (family == Family::Lyle) {
    // Lyle KD enters as (xD yD)^4, so xD = yD = 0.5 gives 1/256, about 0.0039.
    gKD = IntPower(4, S.xD * S.yD);
    gKM = S.nM * S.nM;
  } else {
    gKD = S.xD * S.xD * S.xD * S.yD;
    gKM = S.nM;
  }
  if (family == Family::Cummins) {
    gCaH = S.mCaH * S.hCaH * S.kCaH;
    gCaT = S.mCaT * S.hCaT;
  } else {
    gCaH = S.mCaH * S.mCaH * S.hCaH;
    gCaT = S.mCaT * S.mCaT * S.hCaT;
  }

  // KD, CaH, CaT, KCa, AHP, burst and persistent Na carry no block factor. The burst gate
  // saturates as mBst/(1 + mBst), so mBst = 1 gives 0.5.
  S.gSum = gNaR + P.gNa * gNa * (1.0 - P.IfBlockNa) + P.gK * gK * (1.0 - P.IfBlockK) +
           P.gKA * gKA * (1.0 - P.IfBlockKA) + P.gKD * gKD + P.gKM * gKM * (1.0 - P.IfBlockKM) +
           P.gCaH * gCaH + P.gCaT * gCaT + P.gKCa * S.nKCa * S.nKCa + P.gAHP * S.wAHP +
           P.gBst * S.mBst / (1 + S.mBst) + P.gNaP * IntPower(3, S.mNaP);
}

}  // namespace hhlab
