// The procedural engine on a session's own state, for the front ends and the
// tests that step a session: each call takes the session's record, protocol,
// inputs and state as one run, and leaves the state where it ended.
#include <type_traits>
#include <utility>

#include "core/session_run.h"
#include "engine/procedural/conductance_sum.h"
#include "engine/procedural/dispatch.h"
#include "engine/procedural/noisy_current.h"
#include "engine/procedural/steady_state.h"
#include "engine/procedural/step.h"
#include "engine/procedural/stimulus.h"
#include "engine/procedural/threshold.h"
#include "engine/procedural/threshold_model.h"

namespace hhlab {

namespace {

// Runs f on a context over the session, then keeps the run's state.
template <class F>
auto OnSession(Session& s, F f) {
  if (!s.dispatch.resolved) ResolveDispatch(s);
  const Protocol p = ProtocolOf(s);
  NeuronRun r = RunOf(s);
  const RunContext c(s.NP, s.dispatch, p, std::as_const(s).inputs(), r);
  if constexpr (std::is_void_v<decltype(f(c))>) {
    f(c);
    KeepRun(s, r);
  } else {
    auto result = f(c);
    KeepRun(s, r);
    return result;
  }
}

// Runs f on a context over a copy of the session's state.
template <class F>
auto OnCopy(const Session& s, F f) {
  const ProceduralDispatch d = s.dispatch.resolved ? s.dispatch : DispatchOf(s.NP);
  const Protocol p = ProtocolOf(s);
  NeuronRun r = RunOf(s);
  const RunContext c(s.NP, d, p, s.inputs(), r);
  return f(c);
}

}  // namespace

void StepProcedural(Session& s) {
  OnSession(s, [](const RunContext& c) { StepProcedural(c); });
}

void ConductanceSum(Session& s) {
  OnSession(s, [](const RunContext& c) { ConductanceSum(c); });
}

void NoisyCurrent(Session& s, double& x, double mean, double scale) {
  OnSession(s, [&](const RunContext& c) { NoisyCurrent(c, x, mean, scale); });
}

void SetGatesToSteadyState(Session& s) {
  OnSession(s, [](const RunContext& c) { SetGatesToSteadyState(c); });
}

double InjectedCurrent(Session& s) {
  return OnSession(s, [](const RunContext& c) { return InjectedCurrent(c); });
}

double ClampCommand(const Session& s, double time) {
  return OnCopy(s, [time](const RunContext& c) { return ClampCommand(c, time); });
}

void MeanderPulse(Session& s) {
  OnSession(s, [](const RunContext& c) { MeanderPulse(c); });
}

double VThOfdVdt(const Session& s, double dVdt) { return VThOfdVdt(s.inputs().thr, dVdt); }

double ThresholdValue(const Session& s, double tSinceSpike, double shift, double dVdt) {
  return OnCopy(s, [&](const RunContext& c) { return ThresholdValue(c, tSinceSpike, shift, dVdt); });
}

void SensitivityStep(const Session& s, int32_t code, double& x, double& y, double b, double c, double d, double e,
                     double f) {
  OnCopy(s, [&](const RunContext& ctx) { SensitivityStep(ctx, code, x, y, b, c, d, e, f); });
}

void SensitivityDecay(const Session& s, double& p, double a, double b, double c) {
  OnCopy(s, [&](const RunContext& ctx) { SensitivityDecay(ctx, p, a, b, c); });
}

}  // namespace hhlab
