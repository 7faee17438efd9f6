// The ionic currents of the procedural engine, one routine per current.
//
// Each routine advances its gates in the session's state record NV by one step
// dt at the present V, stores its current density in the session's
// ProceduralState and returns it (mA/cm^2, outward positive: g (V - E)). The
// kinetics follow the family resolved for the run (c.dispatch, set by
// PrepareRun); a routine is not called for a passive membrane.
#pragma once

#include "core/run_context.h"

namespace hhlab {

double ComputeINaR(const RunContext& c);  // slow (resurgent) Na, by NaR_type and family
double ComputeINA(const RunContext& c);   // fast Na
double ComputeIK(const RunContext& c);    // delayed rectifier
double ComputeIKM(const RunContext& c);   // M-type K
double ComputeIKA(const RunContext& c);   // A-type K
double ComputeIKD(const RunContext& c);   // slowly inactivating K
double ComputeICaH(const RunContext& c);  // high-threshold Ca
double ComputeICaT(const RunContext& c);  // low-threshold Ca
// Inner Ca (mM) driven by ICaH + ICaT of this step, relaxing to Ca_rest.
void CalciumStep(const RunContext& c);
double ComputeIKCa(const RunContext& c);  // Ca-activated K (reads the updated Ca)
double ComputeIH(const RunContext& c);
double ComputeIAHP(const RunContext& c);
double ComputeIBst(const RunContext& c);
double ComputeINaP(const RunContext& c);

// Every current above in the order of the membrane step, with the Ca update
// between ICaT and IKCa; returns the sum of the thirteen densities.
double ActiveCurrents(const RunContext& c);

// The sum of the thirteen current densities stored in p, in the order
// ActiveCurrents adds them.
double CurrentDensitySum(const ProceduralState& p);

}  // namespace hhlab
