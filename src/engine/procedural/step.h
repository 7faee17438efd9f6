// One time step of the procedural engine and of its integrate-and-fire model.
#pragma once

#include <cstdint>

#include "core/run_context.h"
#include "core/session.h"

namespace hhlab {

// Advances NV by dt at t: the threshold model when ThrModel = 1, else the
// integrate-and-fire model when LIF_model = 1, else the conductance-based
// membrane of the family resolved by PrepareRun ("1-point" or "2-points";
// voltage clamp and conductance read-out replace V by ClampCommand(t)).
// Callers set t = iStep dt and the inputs before each call. gSum is not
// updated (ConductanceSum does that).
void StepProcedural(const RunContext& c);
// The same on the session's record, protocol and state (resolving the
// dispatch first if no preparation has).
void StepProcedural(Session& s);

// Integrate-and-fire step: code 2 resets V to Vreset; inside the absolute
// refractory time tau_abs after tSpike V stays and dVdt is 0.
void StepLIF(const RunContext& c, int32_t code, double& V, double& dVdt);

}  // namespace hhlab
