// Gates of the procedural engine to their steady state at the present V (NV),
// for a run start, the resting-state solver and the activation curves.
#pragma once

#include "core/run_context.h"
#include "core/session.h"

namespace hhlab {

// Slow Na, fast Na and delayed-rectifier gates (for Cummins also the KA and
// KD gates, for Lyle every K gate, H and the four-state occupancies); writes
// the time constants tau_mm, tau_hh, tau_ii (ms) of the families that have them.
void SetGatesToSteadyState(const RunContext& c);
// Its two parts: the slow Na gates, and all the others.
void SetSlowNaGatesToSteadyState(const RunContext& c);
void SetFastGatesToSteadyState(const RunContext& c);
void SetGatesToSteadyState(Session& s);

// Ca and the Ca, Ca-activated K, AHP, burst and persistent Na gates; for the
// families other than Lyle also the A-type, M-type, KD and H gates. Ca is
// put where removal balances the resting high-threshold Ca influx.
void SetOtherGatesToSteadyState(const RunContext& c);

}  // namespace hhlab
