/*
 * Moves values between a Session and what a trial runs on. ModelOf and ProtocolOf build read-only
 * inputs, RunOf copies the present neuron state out, and KeepRun copies it back, so a caller steps
 * the NeuronRun between the two calls. KeepRun does not copy dt back to the session.
 */
#include "core/session_run.h"

namespace hhlab {

// An unresolved dispatch is rebuilt from NP on every call and not kept, since the session is
// const.
Model ModelOf(const Session& s) { return {s.NP, s.dispatch.resolved ? s.dispatch : DispatchOf(s.NP)}; }

Protocol ProtocolOf(const Session& s) {
  const RunGlobals& r = s.run;
  const Settings& set = s.settings;
  Protocol p;
  p.dt = r.dt;
  p.t_end = r.t_end;
  p.NSteps = r.NSteps;
  p.n_Draw = r.n_Draw;
  p.n_Write = r.n_Write;
  p.Iind = r.Iind;
  p.Freq_Iind = r.Freq_Iind;
  p.Vh = r.Vh;
  p.t_Iind = r.t_Iind;
  p.t_IindShift = r.t_IindShift;
  p.uu = r.uu;
  p.ss = r.ss;
  p.tt = r.tt;
  // A tau1 of 0 is replaced by 100.
  p.tau1 = r.tau1 == 0 ? 100 : r.tau1;
  p.noise = set.noise;
  p.NoiseToSignal = r.NoiseToSignal;
  p.tau_Noise = r.tau_Noise;
  p.reset = set.reset;
  p.du_ResetField = set.du_ResetField;
  p.VminField = set.VminField;
  p.FC_freq = r.FC_freq;
  p.Smpl = s.inputs().samples.Smpl;
  p.VhEqVexp = set.VhEqVexp;
  p.Vrev_g = r.Vrev_g;
  p.FixThreshold = set.FixThreshold;
  p.FixThresholdValue = set.FixThresholdValue;
  return p;
}

NeuronRun RunOf(const Session& s) {
  NeuronRun r;
  r.NV = s.NV;
  r.proc = s.proc;
  r.meas = s.meas;
  r.t = s.run.t;
  r.dt = s.run.dt;
  r.iStep = s.run.iStep;
  r.du_Reset = s.run.du_Reset;
  r.FC_accum = s.run.FC_accum;
  r.Vmod = s.run.Vmod;
  r.random = s.random;
  return r;
}

void KeepRun(Session& s, const NeuronRun& r) {
  s.NV = r.NV;
  s.proc = r.proc;
  s.meas = r.meas;
  s.run.t = r.t;
  s.run.iStep = r.iStep;
  s.run.du_Reset = r.du_Reset;
  s.run.FC_accum = r.FC_accum;
  s.run.Vmod = r.Vmod;
  s.random = r.random;
}

}  // namespace hhlab
