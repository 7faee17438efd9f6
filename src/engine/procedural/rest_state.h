// Resting state of the procedural engine: gates at steady state and the leak
// parameters that make the chosen resting potential consistent.
#pragma once

#include "core/run_context.h"

namespace hhlab {

// FoverRT, the Na block of the threshold model, both steady-state routines,
// then FindRestState. NP is the record c reads (c.NP refers to it): the
// preparation derives its leak parameters.
void InitGatesAndRest(NeuronProperties& NP, const RunContext& c);

// With the active conductance at rest: derives gL (IfSet_gL_or_tau = 2) or
// tau_m, then VL from Vrest (IfSet_VL_or_Vrest = 2), or relaxes Vrest with VL
// fixed (at least 1001 and at most 10000 iterations) and puts V there.
// The iterations leave out the channels without conductance where that
// changes no bit of the result (SilentAtRest); leaveOutSilentChannels = false
// computes every channel in every iteration, for the tests that compare the
// two.
void FindRestState(NeuronProperties& NP, const RunContext& c, bool leaveOutSilentChannels = true);

// All active currents of one step at V (gates and Ca advance by dt), Iion =
// -(their sum) in mA/cm^2, and the total active conductance gSum (mS/cm^2).
// Leak and inputs are not included; 0 and 0 for a passive membrane or the
// integrate-and-fire model.
void IonicCurrentSum(const RunContext& c, double& Iion, double& gSum);

}  // namespace hhlab
