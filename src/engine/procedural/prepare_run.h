// Run preparation of the procedural engine (also used before an object-engine
// run): the state at rest and the run registers cleared.
#pragma once

#include "core/session.h"

namespace hhlab {

// Refuses a record that cannot run (an input Error with the reason of
// CheckRunnable) and an unreadable threshold file (an I/O Error), both before
// anything changes. Then: the kinetics resolved from the record's strings;
// V at Vrest, the derivatives, dendritic input, spike detector, t, iStep,
// du_Reset, the firing-clamp accumulator and the run's spike registers
// (Freq, ISI, VspikeAv, VminAv) cleared; gates at steady state and the
// resting state solved (InitGatesAndRest), with VatE and Vold at the Vrest
// it finds; the threshold table loaded; the threshold model's state taken
// from NV.
void PrepareRun(Session& s);

}  // namespace hhlab
