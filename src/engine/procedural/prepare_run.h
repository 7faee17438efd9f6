// Run preparation of the procedural engine (also used before an object-engine
// run): the state at rest and the run registers cleared.
#pragma once

#include "core/run_context.h"
#include "core/session.h"

namespace hhlab {

// Prepares run r of the record NP (kinetics d) for protocol p: V at Vrest,
// the derivatives, dendritic input, spike detector, clock (t = iStep = 0,
// dt of p), du_Reset, the firing-clamp accumulator and the run's spike
// registers (Freq, ISI, VspikeAv, VminAv) cleared; gates at steady state and
// the resting state solved (InitGatesAndRest), which derives the free leak
// parameter of NP (and moves Vrest when VL is fixed), with VatE and Vold at
// the Vrest it finds; the threshold model's state taken from NV.
void PrepareProcedural(NeuronProperties& NP, const ProceduralDispatch& d, const Protocol& p, const Inputs& in,
                       NeuronRun& r);
inline void PrepareProcedural(Model& m, const Protocol& p, const Inputs& in, NeuronRun& r) {
  PrepareProcedural(m.NP, m.dispatch, p, in, r);
}

// The session's run: refuses a record that cannot run (an input Error with
// the reason of CheckRunnable) and an unreadable threshold file (an I/O
// Error), both before anything changes. Then the kinetics resolved from the
// record's strings (s.dispatch), the threshold table loaded into the inputs,
// and PrepareProcedural on the session's record and state.
void PrepareRun(Session& s);

}  // namespace hhlab
