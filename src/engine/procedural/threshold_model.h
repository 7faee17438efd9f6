// The threshold model of the procedural engine (ThrModel = 1): the K-type
// currents, leak and inputs integrated without Na, and a stereotyped spike of
// duration dT_AP with fixed gate values once the threshold is crossed. Also
// the two small integrators of the Gaussian-ensemble rates.
#pragma once

#include <cstdint>

#include "core/procedural_state.h"
#include "core/run_context.h"
#include "core/session.h"

namespace hhlab {

// One step of the threshold model's own state S. dVdt and d2Vdt2 (V/s, V/s^2)
// are updated; tSinceSpike (c) is the time since the last registered spike.
void StepThresholdModel(const RunContext& c, ThrStateRec& S, double& dVdt, double& d2Vdt2, double tSinceSpike);

// Linear sensitivities x and y of the ensemble rate; reset at the first steps
// and at a spike (code 2).
void SensitivityStep(const RunContext& ctx, int32_t code, double& x, double& y, double b, double c, double d,
                     double e, double f);
void SensitivityStep(const Session& s, int32_t code, double& x, double& y, double b, double c, double d,
                     double e, double f);

// p decays by dt/Cm c b a.
void SensitivityDecay(const RunContext& ctx, double& p, double a, double b, double c);
void SensitivityDecay(const Session& s, double& p, double a, double b, double c);

}  // namespace hhlab
