#include "runs/run_clamp.h"

#include <memory>
#include <optional>
#include <string>

#include "core/error.h"
#include "core/recordables.h"
#include "core/sample_set.h"
#include "core/session_run.h"
#include "core/stopped.h"
#include "engine/object/factory.h"
#include "engine/procedural/prepare_run.h"
#include "engine/procedural/stimulus.h"
#include "io/column_file.h"
#include "io/load_sequence.h"
#include "io/run_output.h"
#include "io/samples.h"
#include "io/selected_value.h"
#include "runs/run_check.h"
#include "runs/run_plot.h"
#include "runs/trial.h"

namespace hhlab {

namespace {

// One line of the save-dialog file in its writing mode: fixed fields of
// width 9 with 3 decimals separated by one blank (mode 4: the variable in
// exponent form, width 13).
void WriteDialogLine(const RecordView& v, int32_t mode, int32_t var, ColumnFile& w) {
  w.Fixed(v.run.t * 1000, 9, 3);
  switch (mode) {
    case 1: w.Blank().Fixed(RecordValue(rec::kV, v), 9, 3); break;
    case 2: {
      const double sign = v.NP.If_I_V_or_g == 1 ? -1 : 1;  // clamp currents are written inward-positive
      w.Blank().Fixed(sign * RecordValue(rec::kSample, v), 9, 3).Blank().Fixed(sign * v.run.Vmod, 9, 3);
      break;
    }
    case 3: w.Blank().Fixed(v.run.NV.mmR, 9, 3).Blank().Fixed(v.run.NV.hhR, 9, 3); break;
    case 4: w.Blank().Exp(SelectedValue(v, var), 13); break;
    default: break;
  }
  w.EndLine();
}

// What the workbench does at every step: the main charts, the per-step file,
// the save-dialog file and the time chart of the "Var to write" item.
class ClampMonitor final : public TrialMonitor {
 public:
  ClampMonitor(Session& s, ColumnFile* perStep, ColumnFile* dialog)
      : observer_(s.observer()),
        keys_(s.plotKeys),
        perStep_(perStep),
        dialog_(dialog),
        writeMode_(s.run.WriteMode),
        var_(s.settings.VarToWrite),
        drawAny_(s.run.WriteMode == 4 || s.run.IfDrawAny == 1),
        plot_(observer_.WantsPlot()),
        commandKey_(plot_ ? observer_.SeriesKey(chart::kCurrent, "Iinj") : -1),
        charts_(observer_, keys_, s.NP) {
    // What the files take (mmR and hhR, or the variable to write), and what
    // the charts on screen draw.
    if (s.run.WriteMode == 3) filesRead_ = {rec::kMmR, rec::kHhR};
    if (s.run.WriteMode == 4 || s.run.IfDrawAny == 1) filesRead_.push_back(s.settings.VarToWrite);
    read = Read();
  }

  // Recordables that the files and the charts on screen read.
  std::vector<int> Read() const {
    std::vector<int> all = filesRead_;
    if (plot_) {
      const std::vector<int> shown = charts_.ReadShown();
      all.insert(all.end(), shown.begin(), shown.end());
    }
    return all;
  }

  void Held(const std::array<bool, 13>& held) override { charts_.Held(held); }

  void Step(const RecordView& v, bool draw, bool write) override {
    if (plot_) {
      if (v.run.iStep == 1 || draw) {
        if (charts_.ShownChanged()) {
          read = Read();
          readChanged = true;
        }
        charts_.Draw(v);
        // The injected current, in nA like the synaptic one, in current clamp.
        if (v.NP.If_I_V_or_g == 2) {
          const double x = v.run.t * 1000, I = CommandCurrent(v.protocol, v.run.t) / 1000;
          if (commandKey_ >= 0)
            observer_.PointAt(commandKey_, x, I);
          else
            observer_.Point(chart::kCurrent, "Iinj", x, I);
        }
      } else {
        charts_.Step(v);
      }
    }
    if (perStep_ && write) WriteOutLine(v, *perStep_);
    if (dialog_ && write) WriteDialogLine(v, writeMode_, var_, *dialog_);
    if (drawAny_ && draw) PlotAnyPoint(observer_, v.run.t * 1000, SelectedValue(v, var_));
  }

  // The charts draw at the first step and their ticks, and follow V and the
  // model value at every other step (their extremes between drawn points);
  // the files and the "Var to write" chart read only their ticks.
  Reads WhenReads() const override {
    return {false, plot_ || drawAny_, perStep_ != nullptr || dialog_ != nullptr, plot_};
  }
  void Values(double t, double V, double Vmod) override { charts_.Step(t, V, Vmod); }

 private:
  RunObserver& observer_;
  PlotKeys& keys_;
  ColumnFile* perStep_;
  ColumnFile* dialog_;
  int32_t writeMode_, var_;
  bool drawAny_;
  bool plot_;
  int commandKey_;
  RunPlot charts_;
  std::vector<int> filesRead_;
};

}  // namespace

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

  const SampleSet& samples = std::as_const(s).inputs().samples;
  if (samples.Smpl != 0 && samples.SmplFile[samples.Smpl] != "NoFile")
    ReadSample(s);
  else
    ClearSample(s);

  // The procedural preparation finds the resting state and derives the leak;
  // the object neuron starts from the prepared record.
  PrepareRun(s);
  const Model model = ModelOf(s);
  if (std::string why = CheckRunnable(model.NP); !why.empty()) throw InputError(std::move(why));
  LoadNeuronTables(s, model.NP);
  BeginRunPlot(s);

  const Protocol protocol = ProtocolOf(s);
  const std::shared_ptr<const Inputs> inputs = s.SharedInputs();
  NeuronRun run = RunOf(s);
  ClampMonitor monitor(s, perStep ? &*perStep : nullptr, dialog ? &*dialog : nullptr);
  TrialRequest request;
  request.onStop = onStop;
  // A channel of conductance 0 is advanced only while something reads its
  // gates: a file or a chart on screen.
  request.onlyWhatIsRead = true;
  request.read = monitor.read;
  TrialResult result;
  try {
    result = RunTrial(model, protocol, *inputs, run, request, s.observer(), &monitor);
  } catch (const Stopped&) {
    KeepRun(s, run);
    s.run.stopped = true;
    throw;
  } catch (...) {
    // A run stopped or left the numbers: its state as far as it went, and
    // the open outputs abandoned (the earlier files stay).
    KeepRun(s, run);
    throw;
  }
  KeepRun(s, run);

  if (perStep) perStep->Commit();
  FinishOutput(s, dialog ? &*dialog : nullptr);
  return result.RmsDev;
}

}  // namespace hhlab
