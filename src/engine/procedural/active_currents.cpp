#include "engine/procedural/currents.h"

namespace hhlab {

double ActiveCurrents(Session& s) {
  ComputeINaR(s);
  ComputeINA(s);
  ComputeIK(s);
  ComputeIKM(s);
  ComputeIKA(s);
  ComputeIKD(s);
  ComputeICaH(s);
  ComputeICaT(s);
  CalciumStep(s);
  ComputeIKCa(s);
  ComputeIH(s);
  ComputeIAHP(s);
  ComputeIBst(s);
  ComputeINaP(s);
  const ProceduralState& p = s.proc;
  return p.INaR + p.INA + p.IK + p.IKM + p.IKA + p.IKD + p.IH + p.ICaH + p.IKCa + p.IAHP + p.ICaT + p.IBst +
         p.INaP;
}

}  // namespace hhlab
