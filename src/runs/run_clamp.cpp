#include "runs/run_clamp.h"

#include <cmath>
#include <optional>
#include <string>

#include "core/error.h"
#include "core/finite_state.h"
#include "core/sample_set.h"
#include "core/stopped.h"
#include "engine/object/factory.h"
#include "engine/object/neuron.h"
#include "engine/procedural/prepare_run.h"
#include "engine/procedural/stimulus.h"
#include "io/column_file.h"
#include "io/load_sequence.h"
#include "io/run_output.h"
#include "io/samples.h"
#include "io/selected_value.h"
#include "runs/run_check.h"
#include "runs/run_plot.h"

namespace hhlab {

namespace {

// True at every n-th tick: steps n, 2n, ... of a run (n >= 1), without an
// integer division per step.
class Every {
 public:
  explicit Every(int32_t n) : n_(n), left_(n) {}
  bool Tick() {
    if (--left_ > 0) return false;
    left_ = n_;
    return true;
  }

 private:
  int32_t n_, left_;
};

// Sample value of the present row; 0 beyond the table.
double SampleAt(const Session& s, int32_t row) {
  return row >= 0 && row < kSampleRows ? s.samples.at(row, s.samples.Smpl) : 0.0;
}

// The model value compared with the sample in this step.
void UpdateVmod(Session& s) {
  const NeuronState& V = s.NV;
  switch (s.NP.If_I_V_or_g) {
    case 1: s.run.Vmod = V.PSC; break;                // clamp current, pA
    case 2: s.run.Vmod = V.V - s.NP.Vrest; break;     // voltage relative to rest
    case 3: {
      // Conductance read-out: current density over the driving force of the
      // clamped voltage. At the reversal potential itself the quotient is
      // 0/0; the previous value stands.
      const double drive = V.Vold - s.run.Vrev_g;
      if (drive != 0) s.run.Vmod = V.PSC / (s.NP.Square * 1e9) / drive;
      break;
    }
    default: break;
  }
}

// One line of the save-dialog file in its writing mode: fixed fields of
// width 9 with 3 decimals separated by one blank (mode 4: the variable in
// exponent form, width 13).
void WriteDialogLine(const Session& s, ColumnFile& w) {
  w.Fixed(s.run.t * 1000, 9, 3);
  switch (s.run.WriteMode) {
    case 1: w.Blank().Fixed(s.NV.V * 1000, 9, 3); break;
    case 2: {
      const double sign = s.NP.If_I_V_or_g == 1 ? -1 : 1;  // clamp currents are written inward-positive
      w.Blank().Fixed(sign * SampleAt(s, s.run.iStep), 9, 3).Blank().Fixed(sign * s.run.Vmod, 9, 3);
      break;
    }
    case 3: w.Blank().Fixed(s.NV.mmR, 9, 3).Blank().Fixed(s.NV.hhR, 9, 3); break;
    case 4: w.Blank().Exp(SelectedValue(s), 13); break;
    default: break;
  }
  w.EndLine();
}

// The channel currents of the object neuron's last step, where the charts
// and the written variables look for them.
void PublishCurrents(const TCondBasedNrn& nrn, ProceduralState& p) {
  p.INA = nrn.LastCurrent(kSlotNa);
  p.IK = nrn.LastCurrent(kSlotK);
  p.IKA = nrn.LastCurrent(kSlotKA);
  p.IKM = nrn.LastCurrent(kSlotKM);
  p.IKD = nrn.LastCurrent(kSlotKD);
  p.IH = nrn.LastCurrent(kSlotH);
  p.INaR = nrn.LastCurrent(kSlotNaR);
  p.IAHP = nrn.LastCurrent(kSlotAHP);
  p.ICaH = nrn.LastCurrent(kSlotCaH);
  p.ICaT = nrn.LastCurrent(kSlotCaT);
  p.IKCa = nrn.LastCurrent(kSlotKCa);
  p.INaP = nrn.LastCurrent(kSlotNaP);
  p.IBst = nrn.LastCurrent(kSlotBst);
}

}  // namespace

StepInputs StimulusTerms(Session& s) {
  const RunGlobals& r = s.run;
  StepInputs in;
  in.uDen = r.uu;
  in.sDen = r.ss;
  in.tt = r.tt;
  in.Iinj = InjectedCurrent(s) + r.du_Reset;
  in.Vcmd = ClampCommand(s, r.t);
  // The synaptic-type inputs act only inside the input window, ends included.
  if (r.t < r.t_IindShift || r.t > r.t_IindShift + r.t_Iind) in.uDen = in.sDen = in.tt = 0;
  return in;
}

void RunClampUS(Session& s, double u, double s_) {
  s.run.uu = u;
  s.run.ss = s_;
  RunClamp(s);
}

double RunClamp(Session& s, OnStop onStop) {
  // One run at a time: a second one would step the same state.
  if (s.run.runInProgress) throw InputError("A run is already in progress; wait for it to end");
  s.run.runInProgress = true;
  struct EndOfRun {
    bool& flag;
    ~EndOfRun() { flag = false; }
  } endOfRun{s.run.runInProgress};
  s.run.stopped = false;

  LoadSampleParameters(s);
  CheckSessionForRun(s);
  // Files are opened before the run and committed after it: a run that fails
  // leaves any earlier file of the same name as it was.
  std::optional<ColumnFile> dialog;
  if (s.run.WriteMode != 0) dialog.emplace(s.PathInWorkDir(s.run.DlgFile));
  std::optional<ColumnFile> perStep;
  if (s.run.IfWrite == 1) perStep.emplace(OpenOutFile(s));

  const std::string& sample = s.samples.SmplFile[s.samples.Smpl];
  if (s.samples.Smpl != 0 && sample != "NoFile")
    ReadSample(s);
  else
    ClearSample(s);

  PrepareRun(s);
  std::unique_ptr<TNeuron> nrn = CreateNrn(s.NP, s);
  nrn->Init();
  const TCondBasedNrn* channels = dynamic_cast<const TCondBasedNrn*>(nrn.get());  // none for LIF
  BeginRunPlot(s);

  RunGlobals& r = s.run;
  RunObserver& observer = s.observer();
  const bool drawAny = r.WriteMode == 4 || r.IfDrawAny == 1;
  // The deviation after step n is sqrt(sum of the counted d^2 / n) for the last
  // counted step n: the running form sqrt(d^2/n + R^2 (n-1)/n) telescopes to it.
  double sumSquares = 0;
  int32_t lastCounted = 0;
  int32_t compared = 0;
  int32_t phase = kPhaseIdle;
  Every drawStep(r.n_Draw), writeStep(r.n_Write);
  do {
    ++r.iStep;
    r.t = r.iStep * r.dt;
    const StepInputs in = StimulusTerms(s);
    nrn->Step(in.uDen, in.sDen, 0, 0, in.tt, in.Iinj, in.Vcmd);
    s.NV = nrn->S;
    // Before anything of this step is written, drawn or measured.
    if (!IsFiniteState(s.NV)) throw NonFiniteStateError(s.NV, r.iStep, r.t);
    if (channels) PublishCurrents(*channels, s.proc);
    UpdateVmod(s);
    if (r.t > r.t_IindShift && r.iStep < kDeviationRows) {
      const double d = s.samples.at(r.iStep, s.samples.Smpl) - r.Vmod;
      sumSquares += d * d;
      lastCounted = r.iStep;
      ++compared;
    }
    const bool draw = drawStep.Tick(), write = writeStep.Tick();
    if (r.iStep == 1 || draw) PlotStep(s);
    if (perStep && write) WriteOutLine(s, *perStep);
    if (dialog && write) WriteDialogLine(s, *dialog);
    if (drawAny && draw) PlotAnyPoint(s, r.t * 1000, SelectedValue(s));
    MeasureSpikes(s, nrn->S, phase);
    // Poll honours Pause. On Stop the open outputs are abandoned as the
    // exception leaves: the earlier files stay, no temporary remains.
    if (!observer.Poll() && onStop == OnStop::EndEarly) {
      r.stopped = true;
      throw Stopped(r.t);
    }
  } while (r.iStep < r.NSteps);

  const double RmsDev = lastCounted > 0 ? std::sqrt(sumSquares / lastCounted) : 0.0;
  // Finite model values far from the sample can still overflow the sum of squares.
  if (!std::isfinite(RmsDev))
    throw NumericError("The deviation from sample " + std::to_string(s.samples.Smpl) +
                       " is not finite: the model's values are too far from the sample to compare");
  if (perStep) perStep->Commit();
  FinishOutput(s, dialog ? &*dialog : nullptr);
  s.meas.RmsDev = RmsDev;
  s.meas.nCompared = compared;
  return RmsDev;
}

}  // namespace hhlab
