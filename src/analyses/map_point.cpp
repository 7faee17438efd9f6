#include "analyses/map_point.h"

#include "analyses/sweep.h"
#include "core/error.h"
#include "core/number_text.h"
#include "core/run_context.h"
#include "core/session_run.h"
#include "engine/object/factory.h"
#include "engine/object/neuron.h"
#include "engine/procedural/noisy_current.h"
#include "engine/procedural/prepare_run.h"
#include "runs/measure_spikes.h"

namespace hhlab {

namespace {

// Below this rate a point counts as silent and its spike measures are void (Hz).
constexpr double kSilentRate = 5;
// Shift that keeps the threshold model below its threshold (V): it then
// follows the membrane without spiking, and its voltage at A's spikes is the
// depolarisation that a threshold neuron would have needed.
constexpr double kThresholdModelShift = 0.1;

}  // namespace

MapPreparation PrepareMap(const Session& s, const USMapSettings& m) {
  CheckMapSettings(m);
  Session w(s);
  w.SetObserver(nullptr);
  w.run.Iind = 0;
  w.run.uu = 0;
  w.run.ss = 0;
  w.run.tt = m.tt;
  w.SetTEnd(m.t_end_ms / 1000);
  if (w.run.NSteps < 1)
    throw InputError("t_end = " + FormatRoundTrip(m.t_end_ms) + " ms with dt = " + FormatRoundTrip(w.run.dt) +
                     " s gives no step");
  PrepareRun(w);
  MapPreparation p;
  p.m = m;
  p.model = ModelOf(w);
  p.thrP = w.NP;
  p.thrP.ThrModel = 1;
  p.thrP.ThrShift = kThresholdModelShift;
  LoadNeuronTables(w, p.thrP);
  p.protocol = ProtocolOf(w);
  p.inputs = w.SharedInputs();
  p.rest = RunOf(w);
  // Every point starts with cleared spike registers; only the measurement's
  // voltage levels are settings.
  const Measurement levels = p.rest.meas;
  p.rest.meas = Measurement{};
  p.rest.meas.SpikeLevel = levels.SpikeLevel;
  p.rest.meas.VavLimit = levels.VavLimit;
  p.rest.meas.PSCLevel = levels.PSCLevel;
  p.rest.meas.WidthLevel = levels.WidthLevel;
  p.rest.iStep = 0;
  p.rest.t = 0;
  p.rest.du_Reset = 0;
  p.noise = {p.protocol.dt, p.protocol.NoiseToSignal, p.protocol.tau_Noise};
  p.seed = s.settings.seed;
  return p;
}

USMapRow MapRowOf(const MapInput& in, const Measurement& meas, int32_t steps) {
  USMapRow row;
  row.uu = in.uu;
  row.ss = in.ss;
  row.gE = in.gE;
  row.gI = in.gI;
  row.Freq = meas.Freq;
  row.WidthAP = meas.WidthAP;
  row.VTatSpike = meas.VTatSpike;
  row.steps = steps;
  if (meas.Freq >= kSilentRate) {
    row.Vpeak = meas.Vpeak;
    row.VfiltAtSpike = meas.VfiltAtSpike;
    row.VavLast = meas.VavLast;
    row.avPSCLast = meas.avPSCLast;
    row.VminLast = meas.VminLast;
  }
  return row;
}

MapPointRunner::MapPointRunner(const MapPreparation& p) : p_(p), run_(p.rest) {}

bool MapPointRunner::Run(size_t k, RunObserver& observer, USMapRow& row) {
  const USMapSettings& m = p_.m;
  const NeuronProperties& P = p_.model.NP;
  const double VK = P.VK;
  run_ = p_.rest;
  run_.random.Seed(PointSeed(p_.seed, k));
  const RunContext c(p_.model, p_.protocol, *p_.inputs, run_);
  const NeuronBinding bindA{&run_.t, &run_.dt, &run_.meas.ISI, &p_.inputs->thr, nullptr};
  // B's spikes (none below its shifted threshold) must not touch A's interval.
  const NeuronBinding bindB{&run_.t, &run_.dt, &thresholdISI_, &p_.inputs->thr, nullptr};
  std::unique_ptr<TNeuron> a = CreateNrn(P, bindA);
  std::unique_ptr<TNeuron> b = CreateNrn(p_.thrP, bindB);
  a->Init();
  b->Init();

  const MapInput in = MapInputOf(m, VK, k);
  double uu = in.uu, ss = in.ss;
  ConductanceNoise g = ConductanceNoiseAt(uu, ss, VK);
  const bool noisy = m.noise != MapNoise::None;
  Measurement& meas = run_.meas;
  int32_t phase = kPhaseIdle;
  const int32_t N = p_.protocol.NSteps;
  do {
    ++run_.iStep;
    run_.t = run_.iStep * run_.dt;
    if (m.noise == MapNoise::Current) {
      NoisyCurrent(c, uu, in.uu, in.uu);  // amplitude NoiseToSignal times the mean
    } else if (m.noise == MapNoise::Conductances) {
      NoisyConductances(p_.noise, run_.random, g);
      const UsPair us = ToCurrents(g.gE, g.gI, 0, 0, VK);
      uu = us.u;
      ss = us.s;
    }
    // Only the synaptic input: no injected current, clamp or quadratic term.
    a->Step(uu, ss, 0, 0, 0, 0, 0);
    b->Step(uu, ss, 0, 0, 0, 0, 0);
    run_.NV = a->S;
    run_.proc.ThrState.V = b->S.V;
    MeasureSpikes(P, run_, a->S, phase);
    if (MapPointBreaks(meas, phase, a->S.V, run_.t, noisy)) break;
    if (!observer.Poll()) return false;
  } while (MapPointContinues(meas, phase, run_.iStep, N, m.maxSpikes));
  row = MapRowOf(in, meas, run_.iStep);
  return true;
}

}  // namespace hhlab
