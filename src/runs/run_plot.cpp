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

// How a series shows its recordable: as it is, negated (inward currents
// drawn upward), or in thousands (pA as nA).
enum class Shown { AsIs, Negated, Thousandths, Compared };

// The series PlotStep feeds, in its order (the index into PlotKeys), each
// with the recordable it draws.
struct StepSeries {
  std::string_view chart, series;
  int recordable;
  Shown shown = Shown::AsIs;
  // Narrow extremes (spikes) between drawn steps are kept (PlotExtremes);
  // the other curves are smooth at the drawing period.
  bool extremes = false;
};
constexpr StepSeries kStepSeries[] = {
    {chart::kVoltage, " V ", rec::kV, Shown::AsIs, true},
    {chart::kVoltage, "Thr", rec::kThr},
    {chart::kVoltage, "VatE", rec::kVatE},
    {chart::kCurrent, "PSC", rec::kPSC, Shown::Thousandths},
    {chart::kCurrent, "Im", rec::kIm, Shown::Negated},
    {chart::kCurrent, "-INa", rec::kINA, Shown::Negated},
    {chart::kCurrent, "-IK-IKA-IKD", rec::kIKTypes, Shown::Negated},
    {chart::kCurrent, "du_Reset", rec::kDuReset},
    {chart::kModelExp, "Model", rec::kVmod, Shown::Compared, true},
    {chart::kGates1, "mm", rec::kMm},
    {chart::kGates1, "hh", rec::kHh},
    {chart::kGates1, "mmR", rec::kMmR},
    {chart::kGates1, "hhR", rec::kHhR},
    {chart::kGates2, "nn", rec::kNn},
    {chart::kGates2, "nM", rec::kNM},
    {chart::kGates2, "wAHP", rec::kWAHP},
};
static_assert(std::size(kStepSeries) == std::tuple_size_v<decltype(PlotKeys::key)>);

// The observer's keys of the step series, asked for once per observer.
const PlotKeys& KeysOf(RunObserver& o, PlotKeys& k) {
  if (k.observer != &o) {
    k.observer = &o;
    for (size_t i = 0; i < std::size(kStepSeries); ++i) k.key[i] = o.SeriesKey(kStepSeries[i].chart, kStepSeries[i].series);
  }
  return k;
}

double Shown(const StepSeries& series, const RecordView& v) {
  const double x = RecordValue(series.recordable, v);
  switch (series.shown) {
    case Shown::Negated: return -x;
    case Shown::Thousandths: return x / 1000;
    case Shown::Compared: return ComparedViewOf(v.NP.If_I_V_or_g).factor * x;
    case Shown::AsIs: break;
  }
  return x;
}

// Whether series i is drawn in this run (the threshold and the dendrite
// curves only in the models that have them).
bool Drawn(size_t i, const RecordView& v) {
  if (i == 1) return v.NP.ThrModel == 1;
  if (i == 2) return v.NP.HH_order == "2-points";
  return true;
}

void ShowSampleFile(Session& s) {
  s.observer().Label("sample file", "\"" + s.inputs().samples.SmplFile[s.inputs().samples.Smpl] + "\"");
}

// Reads the recorded sample of Smpl into its column, or clears the column.
void LoadCurrentSample(Session& s) {
  const std::string& file = s.inputs().samples.SmplFile[s.inputs().samples.Smpl];
  if (s.inputs().samples.Smpl != 0 && !file.empty() && file != "NoFile")
    ReadSample(s);
  else
    ClearSample(s);
}

}  // namespace

ComparedView ComparedViewOf(int32_t If_I_V_or_g) {
  switch (If_I_V_or_g) {
    // The clamp current injected is minus the membrane current: negated, an
    // inward membrane current is drawn downward.
    case 1: return {-1, "I, pA (inward down)"};
    case 3: return {-1, "g, in units"};  // the read-out's quotient is negative for a conductance
    default: return {1000, "V - Vrest, mV"};
  }
}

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
  const ComparedView shown = ComparedViewOf(s.NP.If_I_V_or_g);
  if (s.NP.If_I_V_or_g == 1)
    o.SetAxis(chart::kModelExp, "left", -1000, 2000, std::string(shown.title));  // grows to hold larger currents
  else
    o.SetAxis(chart::kModelExp, "left", 1, 0, std::string(shown.title));  // title only

  if (s.settings.FitPictureToExpData) {
    // Fill every sample's column so that the chart can be scaled to all of them.
    const int32_t keep = s.inputs().samples.Smpl;
    for (int k = 1; k <= s.inputs().samples.NSmpls; ++k) {
      s.inputs().samples.Smpl = k;
      LoadSampleParameters(s);
      if (s.inputs().samples.SmplFile[k] != "NoFile" && !s.inputs().samples.SmplFile[k].empty()) ReadSample(s);
    }
    s.inputs().samples.Smpl = keep;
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
    const double x = i * s.run.dt * 1000, y = shown.factor * s.inputs().samples.at(i, s.inputs().samples.Smpl);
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

void PlotStep(RunObserver& o, PlotKeys& plotKeys, const RecordView& v) {
  if (!o.WantsPlot()) return;
  // The sample file of a run does not change while it runs: BeginRunPlot
  // has shown it.
  o.RunTime(v.run.t);
  const double x = v.run.t * 1000;
  const PlotKeys& keys = KeysOf(o, plotKeys);
  // The step's keyed points go to the observer in one call.
  std::array<int, std::size(kStepSeries)> keyOf;
  std::array<double, std::size(kStepSeries)> y;
  size_t n = 0;
  for (size_t i = 0; i < std::size(kStepSeries); ++i) {
    if (!Drawn(i, v)) continue;
    const double value = Shown(kStepSeries[i], v);
    if (keys.key[i] >= 0) {
      keyOf[n] = keys.key[i];
      y[n++] = value;
    } else {
      o.Point(kStepSeries[i].chart, kStepSeries[i].series, x, value);
    }
  }
  if (n > 0) o.PointsAt({keyOf.data(), n}, x, {y.data(), n});
}

void PlotExtremes::Step(const RecordView& v) {
  const double t = v.run.t;
  for (size_t i = 0; i < std::size(kStepSeries); ++i) {
    if (!kStepSeries[i].extremes) continue;
    const double y = Shown(kStepSeries[i], v);
    Extreme& e = series_[i];
    if (!pending_ || y < e.low) e.low = y, e.tLow = t;
    if (!pending_ || y > e.high) e.high = y, e.tHigh = t;
  }
  pending_ = true;
}

void PlotExtremes::Draw(RunObserver& o, PlotKeys& plotKeys, const RecordView& v) {
  if (!o.WantsPlot()) return;
  if (pending_ && drawn_) {
    const PlotKeys& keys = KeysOf(o, plotKeys);
    for (size_t i = 0; i < std::size(kStepSeries); ++i) {
      if (!kStepSeries[i].extremes || !Drawn(i, v)) continue;
      const Extreme& e = series_[i];
      const double now = Shown(kStepSeries[i], v);
      // In time order; an extreme inside the two drawn ends adds nothing to the line.
      std::array<std::pair<double, double>, 2> extra;
      size_t n = 0;
      if (e.low < std::min(e.last, now)) extra[n++] = {e.tLow, e.low};
      if (e.high > std::max(e.last, now)) extra[n++] = {e.tHigh, e.high};
      if (n == 2 && extra[1].first < extra[0].first) std::swap(extra[0], extra[1]);
      for (size_t k = 0; k < n; ++k) {
        const double x = extra[k].first * 1000;
        if (keys.key[i] >= 0)
          o.PointAt(keys.key[i], x, extra[k].second);
        else
          o.Point(kStepSeries[i].chart, kStepSeries[i].series, x, extra[k].second);
      }
    }
  }
  for (size_t i = 0; i < std::size(kStepSeries); ++i)
    if (kStepSeries[i].extremes) series_[i].last = Shown(kStepSeries[i], v);
  pending_ = false;
  drawn_ = true;
  PlotStep(o, plotKeys, v);
}

void PlotAnyPoint(RunObserver& o, double x, double y) { o.Point(chart::kAnyVar, "any", x, y); }

}  // namespace hhlab
