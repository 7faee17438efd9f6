// The ionic currents of the procedural engine, one routine per current.
//
// Each routine advances its gates in the session's state record NV by one step
// dt at the present V, stores its current density in the session's
// ProceduralState and returns it (mA/cm^2, outward positive: g (V - E)). The
// kinetics follow the family resolved for the run (s.proc.dispatch, set by
// PrepareRun); a routine is not called for a passive membrane.
#pragma once

#include "core/session.h"

namespace hhlab {

double ComputeINaR(Session& s);  // slow (resurgent) Na, by NaR_type and family
double ComputeINA(Session& s);   // fast Na
double ComputeIK(Session& s);    // delayed rectifier
double ComputeIKM(Session& s);   // M-type K
double ComputeIKA(Session& s);   // A-type K
double ComputeIKD(Session& s);   // slowly inactivating K
double ComputeICaH(Session& s);  // high-threshold Ca
double ComputeICaT(Session& s);  // low-threshold Ca
// Inner Ca (mM) driven by ICaH + ICaT of this step, relaxing to Ca_rest.
void CalciumStep(Session& s);
double ComputeIKCa(Session& s);  // Ca-activated K (reads the updated Ca)
double ComputeIH(Session& s);
double ComputeIAHP(Session& s);
double ComputeIBst(Session& s);
double ComputeINaP(Session& s);

// Every current above in the order of the membrane step, with the Ca update
// between ICaT and IKCa; returns the sum of the thirteen densities.
double ActiveCurrents(Session& s);

}  // namespace hhlab
