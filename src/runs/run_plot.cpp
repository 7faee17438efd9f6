#include "runs/run_plot.h"

#include <array>

#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

#include "core/number_text.h"
#include "core/sample_set.h"
#include "engine/object/slots_read.h"
#include "io/load_sequence.h"
#include "io/samples.h"

namespace hhlab {

namespace {

constexpr std::string_view kMainCharts[] = {chart::kVoltage, chart::kCurrent, chart::kModelExp, chart::kGates1,
                                            chart::kGates2};

// How a series shows its recordable: as it is, negated (inward currents
// drawn upward), or in thousands (pA as nA).
enum class Shown { AsIs, Negated, Thousandths, Compared };

// The series a run draws on the main charts, in their order (the index into
// PlotKeys), each with the recordable it draws.
struct StepSeries {
  std::string_view chart, series;
  int recordable;
  Shown shown = Shown::AsIs;
  // Narrow extremes (spikes) between drawn steps are kept (RunPlot);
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

// A recordable's value x as the series shows it.
double Shown(const StepSeries& series, double x, double comparedFactor) {
  switch (series.shown) {
    case Shown::Negated: return -x;
    case Shown::Thousandths: return x / 1000;
    case Shown::Compared: return comparedFactor * x;
    case Shown::AsIs: break;
  }
  return x;
}

// The two series whose extremes between drawn steps RunPlot keeps.
constexpr int kVoltageSeries = 0, kModelSeries = 8;
static_assert(kStepSeries[kVoltageSeries].recordable == rec::kV && kStepSeries[kVoltageSeries].extremes);
static_assert(kStepSeries[kModelSeries].recordable == rec::kVmod && kStepSeries[kModelSeries].extremes);

// Whether series i is drawn in this run (the threshold and the dendrite
// curves only in the models that have them).
bool Drawn(size_t i, const NeuronProperties& NP) {
  if (i == 1) return NP.ThrModel == 1;
  if (i == 2) return NP.HH_order == "2-points";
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
  const SampleSet& samples = std::as_const(s).inputs().samples;
  std::vector<double> xy;
  if (key >= 0 && last >= s.run.iStep) xy.reserve(2 * static_cast<size_t>(last - s.run.iStep + 1));
  for (int i = s.run.iStep; i <= last; ++i) {
    const double x = i * s.run.dt * 1000, y = shown.factor * samples.at(i, samples.Smpl);
    if (key >= 0) {
      xy.push_back(x);
      xy.push_back(y);
    } else {
      o.Point(chart::kModelExp, "Experiment", x, y);
    }
  }
  if (!xy.empty()) o.CurveAt(key, xy);
}

std::string RunTimeText(double t) { return "t=" + FormatFixed(t * 1000, 7, 2) + " ms"; }

void ShowRunTime(Session& s) {
  s.observer().RunTime(s.run.t);
  ShowSampleFile(s);
}

RunPlot::RunPlot(RunObserver& o, PlotKeys& keys, const NeuronProperties& NP)
    : observer_(o), keys_(keys), comparedFactor_(ComparedViewOf(NP.If_I_V_or_g).factor) {
  static_assert(std::tuple_size_v<SlotMask> == 13);
  if (!o.WantsPlot()) return;
  KeysOf(o, keys);
  shownVersion_ = o.ShownVersion();
  for (size_t i = 0; i < std::size(kStepSeries); ++i) {
    if (!Drawn(i, NP)) continue;
    slots_[nModel_] = SlotsRead(std::array{kStepSeries[i].recordable});
    modelSeries_[nModel_++] = static_cast<int>(i);
  }
  Held({});
}

std::vector<int> RunPlot::ReadShown() const {
  std::vector<int> read;
  for (size_t k = 0; k < nModel_; ++k) {
    const size_t i = static_cast<size_t>(modelSeries_[k]);
    if (keys_.key[i] < 0 || observer_.SeriesShown(keys_.key[i])) read.push_back(kStepSeries[i].recordable);
  }
  return read;
}

bool RunPlot::ShownChanged() {
  const unsigned version = observer_.ShownVersion();
  if (version == shownVersion_) return false;
  shownVersion_ = version;
  return true;
}

void RunPlot::Held(const std::array<bool, 13>& held) {
  n_ = 0;
  keyed_ = true;
  for (size_t k = 0; k < nModel_; ++k) {
    bool reads = false;
    for (size_t slot = 0; slot < held.size(); ++slot) reads = reads || (held[slot] && slots_[k][slot]);
    if (reads) continue;
    const size_t i = static_cast<size_t>(modelSeries_[k]);
    series_[n_] = static_cast<int>(i);
    value_[n_] = Recordables()[static_cast<size_t>(kStepSeries[i].recordable)].value;
    key_[n_++] = keys_.key[i];
    keyed_ = keyed_ && keys_.key[i] >= 0;
  }
}

void RunPlot::DrawExtremes(Extreme& e, int series, double now) {
  // In time order; an extreme inside the two drawn ends adds nothing to the line.
  std::array<std::pair<double, double>, 2> extra;
  size_t n = 0;
  if (e.low < std::min(e.last, now)) extra[n++] = {e.tLow, e.low};
  if (e.high > std::max(e.last, now)) extra[n++] = {e.tHigh, e.high};
  if (n == 2 && extra[1].first < extra[0].first) std::swap(extra[0], extra[1]);
  const int key = keys_.key[static_cast<size_t>(series)];
  for (size_t k = 0; k < n; ++k) {
    const double x = extra[k].first * 1000;
    if (key >= 0)
      observer_.PointAt(key, x, extra[k].second);
    else
      observer_.Point(kStepSeries[series].chart, kStepSeries[series].series, x, extra[k].second);
  }
}

void RunPlot::Draw(const RecordView& v) {
  if (!observer_.WantsPlot()) return;
  const double V = v.run.NV.V * 1000, model = comparedFactor_ * v.run.Vmod;
  if (pending_ && drawn_) {
    DrawExtremes(voltage_, kVoltageSeries, V);
    DrawExtremes(model_, kModelSeries, model);
  }
  voltage_.last = V;
  model_.last = model;
  pending_ = false;
  drawn_ = true;

  // The sample file of a run does not change while it runs: BeginRunPlot
  // has shown it.
  observer_.RunTime(v.run.t);
  const double x = v.run.t * 1000;
  for (size_t k = 0; k < n_; ++k) y_[k] = Shown(kStepSeries[series_[k]], value_[k](v), comparedFactor_);
  if (keyed_) {
    observer_.PointsAt({key_.data(), n_}, x, {y_.data(), n_});
    return;
  }
  for (size_t k = 0; k < n_; ++k) {
    const StepSeries& series = kStepSeries[series_[k]];
    if (key_[k] >= 0)
      observer_.PointAt(key_[k], x, y_[k]);
    else
      observer_.Point(series.chart, series.series, x, y_[k]);
  }
}

void PlotAnyPoint(RunObserver& o, double x, double y) { o.Point(chart::kAnyVar, "any", x, y); }

}  // namespace hhlab
