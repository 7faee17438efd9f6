#include "runs/run_plot.h"

#include <array>

#include <iterator>
#include <tuple>

#include "core/number_text.h"
#include "core/sample_set.h"
#include "io/load_sequence.h"
#include "io/samples.h"

namespace hhlab {

namespace {

constexpr std::string_view kMainCharts[] = {chart::kVoltage, chart::kCurrent, chart::kModelExp, chart::kGates1,
                                            chart::kGates2};

// The series PlotStep feeds, in its order (the index into PlotKeys).
struct StepSeries {
  std::string_view chart, series;
};
constexpr StepSeries kStepSeries[] = {
    {chart::kVoltage, " V "},       {chart::kVoltage, "Thr"},       {chart::kVoltage, "VatE"},
    {chart::kCurrent, "PSC"},       {chart::kCurrent, "Im"},        {chart::kCurrent, "-INa"},
    {chart::kCurrent, "-IK-IKA-IKD"}, {chart::kCurrent, "du_Reset"}, {chart::kModelExp, "Model"},
    {chart::kGates1, "mm"},         {chart::kGates1, "hh"},         {chart::kGates1, "mmR"},
    {chart::kGates1, "hhR"},        {chart::kGates2, "nn"},         {chart::kGates2, "nM"},
    {chart::kGates2, "wAHP"},
};
static_assert(std::size(kStepSeries) == std::tuple_size_v<decltype(PlotKeys::key)>);

// The observer's keys of the step series, asked for once per observer.
const PlotKeys& KeysOf(Session& s) {
  PlotKeys& k = s.plotKeys;
  if (k.observer != &s.observer()) {
    k.observer = &s.observer();
    for (size_t i = 0; i < std::size(kStepSeries); ++i)
      k.key[i] = s.observer().SeriesKey(kStepSeries[i].chart, kStepSeries[i].series);
  }
  return k;
}

void ShowSampleFile(Session& s) {
  s.observer().Label("sample file", "\"" + s.samples.SmplFile[s.samples.Smpl] + "\"");
}

// Reads the recorded sample of Smpl into its column, or clears the column.
void LoadCurrentSample(Session& s) {
  const std::string& file = s.samples.SmplFile[s.samples.Smpl];
  if (s.samples.Smpl != 0 && !file.empty() && file != "NoFile")
    ReadSample(s);
  else
    ClearSample(s);
}

}  // namespace

void ClearMainPlots(Session& s) {
  for (std::string_view c : kMainCharts) s.observer().ClearSeries(c, "");
}

void BeginRunPlot(Session& s) {
  RunObserver& o = s.observer();
  if (!o.WantsPlot()) return;
  o.SetSeriesActive(chart::kVoltage, "VatE", s.NP.HH_order == "2-points");
  if (!s.settings.NoCleaning) ClearMainPlots(s);
  const double tEnd_ms = RunEndTime(s.run) * 1000;  // where the run ends: the step limit may cut it
  for (std::string_view c : {chart::kModelExp, chart::kGates1, chart::kGates2}) o.SetAxis(c, "bottom", 0, tEnd_ms, "");
  if (s.NP.If_I_V_or_g == 1)
    o.SetAxis(chart::kModelExp, "left", -1000, 2000, "I, pA");
  else
    o.SetAxis(chart::kModelExp, "left", 1, 0, "V, Volts");  // title only

  if (s.settings.FitPictureToExpData) {
    // Fill every sample's column so that the chart can be scaled to all of them.
    const int32_t keep = s.samples.Smpl;
    for (int k = 1; k <= s.samples.NSmpls; ++k) {
      s.samples.Smpl = k;
      LoadSampleParameters(s);
      if (s.samples.SmplFile[k] != "NoFile" && !s.samples.SmplFile[k].empty()) ReadSample(s);
    }
    s.samples.Smpl = keep;
    LoadSampleParameters(s);
    LoadCurrentSample(s);
  }

  ShowSampleFile(s);

  // The recorded curve, drawn once: rows from the present step to the end of
  // the run, within the table.
  // Up to 10^4 points, so named once.
  const int last = s.run.NSteps < kDeviationRows - 1 ? s.run.NSteps : kDeviationRows - 1;
  const int key = o.SeriesKey(chart::kModelExp, "Experiment");
  for (int i = s.run.iStep; i <= last; ++i) {
    const double x = i * s.run.dt * 1000, y = -s.samples.at(i, s.samples.Smpl);
    if (key >= 0)
      o.PointAt(key, x, y);
    else
      o.Point(chart::kModelExp, "Experiment", x, y);
  }
}

std::string RunTimeText(double t) { return "t=" + FormatFixed(t * 1000, 7, 2) + " ms"; }

void ShowRunTime(Session& s) {
  s.observer().RunTime(s.run.t);
  ShowSampleFile(s);
}

void PlotStep(Session& s) {
  RunObserver& o = s.observer();
  if (!o.WantsPlot()) return;
  // The sample file of a run does not change while it runs: BeginRunPlot
  // has shown it.
  o.RunTime(s.run.t);
  const NeuronState& V = s.NV;
  const ProceduralState& I = s.proc;
  const double x = s.run.t * 1000;
  const PlotKeys& keys = KeysOf(s);
  // The step's keyed points go to the observer in one call.
  std::array<int, std::size(kStepSeries)> keyOf;
  std::array<double, std::size(kStepSeries)> y;
  size_t n = 0;
  auto point = [&](int i, double value) {
    if (keys.key[i] >= 0) {
      keyOf[n] = keys.key[i];
      y[n++] = value;
    } else {
      o.Point(kStepSeries[i].chart, kStepSeries[i].series, x, value);
    }
  };
  point(0, V.V * 1000);
  if (s.NP.ThrModel == 1) point(1, (s.NP.Vrest + V.VT) * 1000);
  if (s.NP.HH_order == "2-points") point(2, V.VatE * 1000);
  point(3, V.PSC / 1000);
  point(4, V.Isum);
  point(5, -I.INA);
  point(6, -I.IK - I.IKA - I.IKD);
  point(7, s.run.du_Reset);
  point(8, -s.run.Vmod);
  point(9, V.mm);
  point(10, V.hh);
  point(11, V.mmR);
  point(12, V.hhR);
  point(13, V.nn);
  point(14, V.nM);
  point(15, V.wAHP);
  if (n > 0) o.PointsAt({keyOf.data(), n}, x, {y.data(), n});
}

void PlotAnyPoint(Session& s, double x, double y) { s.observer().Point(chart::kAnyVar, "any", x, y); }

}  // namespace hhlab
