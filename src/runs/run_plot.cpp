#include "runs/run_plot.h"

#include "core/number_text.h"
#include "core/sample_set.h"
#include "io/load_sequence.h"
#include "io/samples.h"

namespace hhlab {

namespace {

constexpr std::string_view kMainCharts[] = {chart::kVoltage, chart::kCurrent, chart::kModelExp, chart::kGates1,
                                            chart::kGates2};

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
  const double tEnd_ms = s.run.t_end * 1000;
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

  // The recorded curve, drawn once: rows from the present step to the end of
  // the run, within the table.
  const int last = s.run.NSteps < kDeviationRows - 1 ? s.run.NSteps : kDeviationRows - 1;
  for (int i = s.run.iStep; i <= last; ++i)
    o.Point(chart::kModelExp, "Experiment", i * s.run.dt * 1000, -s.samples.at(i, s.samples.Smpl));
}

void ShowRunTime(Session& s) {
  RunObserver& o = s.observer();
  o.Label("Time=", "t=" + FormatFixed(s.run.t * 1000, 7, 2) + " ms");
  o.Label("sample file", "\"" + s.samples.SmplFile[s.samples.Smpl] + "\"");
}

void PlotStep(Session& s) {
  RunObserver& o = s.observer();
  if (!o.WantsPlot()) return;
  ShowRunTime(s);
  const NeuronState& V = s.NV;
  const ProceduralState& I = s.proc;
  const double x = s.run.t * 1000;
  o.Point(chart::kVoltage, " V ", x, V.V * 1000);
  if (s.NP.ThrModel == 1) o.Point(chart::kVoltage, "Thr", x, (s.NP.Vrest + V.VT) * 1000);
  if (s.NP.HH_order == "2-points") o.Point(chart::kVoltage, "VatE", x, V.VatE * 1000);
  o.Point(chart::kCurrent, "PSC", x, V.PSC / 1000);
  o.Point(chart::kCurrent, "Im", x, V.Isum);
  o.Point(chart::kCurrent, "-INa", x, -I.INA);
  o.Point(chart::kCurrent, "-IK-IKA-IKD", x, -I.IK - I.IKA - I.IKD);
  o.Point(chart::kCurrent, "du_Reset", x, s.run.du_Reset);
  o.Point(chart::kModelExp, "Model", x, -s.run.Vmod);
  o.Point(chart::kGates1, "mm", x, V.mm);
  o.Point(chart::kGates1, "hh", x, V.hh);
  o.Point(chart::kGates1, "mmR", x, V.mmR);
  o.Point(chart::kGates1, "hhR", x, V.hhR);
  o.Point(chart::kGates2, "nn", x, V.nn);
  o.Point(chart::kGates2, "nM", x, V.nM);
  o.Point(chart::kGates2, "wAHP", x, V.wAHP);
}

void PlotAnyPoint(Session& s, double x, double y) { s.observer().Point(chart::kAnyVar, "any", x, y); }

}  // namespace hhlab
