/*
 * Holds the approximation window's changes to the session, each a small free function called on a
 * page entry or a button press. The order of assignments matters where a loader reads a field set
 * just before it.
 */
#include "workbench/approx_form.h"

#include <cmath>

#include "core/error.h"
#include "engine/procedural/prepare_run.h"
#include "io/defaults.h"
#include "io/load_sequence.h"

namespace hhlab {

namespace {

constexpr int kSpikeConductanceSample = 11;
constexpr double kSpikeRun = 0.05;       // s
constexpr double kSpikeStep = 0.1;       // s, longer than the run: a step held throughout
constexpr double kDefaultSpikeIind = 300;  // pA

}  // namespace

void EnterCoefficientPage(Session& s) { s.inputs().samples.Smpl = 1; }

void EnterSpikePage(Session& s) {
  NeuronProperties& P = s.NP;
  P.If_I_V_or_g = 2;
  P.IfBlockK = 0;
  P.IfBlockPass = 0;
  s.SetTEnd(kSpikeRun);
  s.run.t_Iind = kSpikeStep;
  // An existing nonzero current is kept, and only a zero one is replaced by the default.
  if (s.run.Iind == 0) s.run.Iind = kDefaultSpikeIind;
  s.inputs().samples.Smpl = 0;
  s.run.Freq_Iind = 0;
}

void SetApproxFromFile(Session& s) {
  // KeepParams is cleared before SetDefaultConfiguration, which reads it.
  s.run.KeepParams = 0;
  SetDefaultConfiguration(s);
  s.inputs().samples.Smpl = 0;
}

void SetApproxSpikeConductances(Session& s) {
  // LoadSampleParameters reads Smpl, so it is set to 11 just for the load and cleared before
  // PrepareRun.
  s.inputs().samples.Smpl = kSpikeConductanceSample;
  LoadSampleParameters(s);
  s.inputs().samples.Smpl = 0;
  PrepareRun(s);
}

// Example: Iind = 300 with Square = 1e-5 gives 300 / (1e-5 x 1e6) = 30.
double InjectedDensityShown(const Session& s) { return s.run.Iind / (s.NP.Square * 1e6); }

void SetInjectedDensityShown(Session& s, double uA_per_cm2) {
  // Non-finite input throws before Iind is touched, so the old value survives.
  if (!std::isfinite(uA_per_cm2)) throw InputError("The injected current must be a finite number");
  s.run.Iind = uA_per_cm2 * s.NP.Square * 1e6;
}

}  // namespace hhlab
