/*
 * Runs the procedural engine's active currents in one fixed order each step and sums the densities
 * they stored, with the Ca update placed before IKCa.
 */
#include "engine/procedural/currents.h"

namespace hhlab {

double ActiveCurrents(const RunContext& c) {
  ComputeINaR(c);
  ComputeINA(c);
  ComputeIK(c);
  ComputeIKM(c);
  ComputeIKA(c);
  ComputeIKD(c);
  ComputeICaH(c);
  ComputeICaT(c);
  CalciumStep(c);
  ComputeIKCa(c);
  ComputeIH(c);
  ComputeIAHP(c);
  ComputeIBst(c);
  ComputeINaP(c);
  return CurrentDensitySum(c.run.proc);
}

// Reads only the stored densities, so it adds what the last ActiveCurrents call left.
double CurrentDensitySum(const ProceduralState& p) {
  return p.INaR + p.INA + p.IK + p.IKM + p.IKA + p.IKD + p.IH + p.ICaH + p.IKCa + p.IAHP + p.ICaT + p.IBst +
         p.INaP;
}

}  // namespace hhlab
