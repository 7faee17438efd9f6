// What a running model puts on the main window's charts. The values are
// computed here and handed to the session's observer by chart and series
// caption; drawing is the window's business.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/recordables.h"
#include "core/session.h"

namespace hhlab {

// Chart names of the main window and the time chart of one variable.
namespace chart {
inline constexpr std::string_view kVoltage = "voltage";
inline constexpr std::string_view kCurrent = "current";
inline constexpr std::string_view kModelExp = "model and experiment";
inline constexpr std::string_view kGates1 = "gates 1";
inline constexpr std::string_view kGates2 = "gates 2";
inline constexpr std::string_view kAnyVar = "Form10";
}  // namespace chart

// How the "model and experiment" chart shows what a run compares: the
// factor from the compared value (Vmod and the sample) to the value drawn,
// and the left axis title. Current clamp: the voltage from rest in mV, up
// positive; voltage clamp: the membrane current in pA (minus the clamp
// current), inward currents downward; conductance read-out: the
// conductance, positive.
struct ComparedView {
  double factor;
  std::string_view title;
};
ComparedView ComparedViewOf(int32_t If_I_V_or_g);

// Prepares the charts for a run: clears them (unless "NoCleaning"), sets the
// axes and draws the recorded sample of the run.
void BeginRunPlot(Session& s);
// What a run draws on the main charts at every step, resolved once per run:
// which series this model has, their keys and how each shows its
// recordable. A drawn step hands its points to the observer in one call.
//
// Between two drawn steps it keeps the lowest and the highest voltage (and
// model value), drawn at their own times: a spike peak that falls between
// drawn steps is drawn at its height, whatever n_Draw is. Only an extreme
// beyond both drawn neighbours adds a point, so a smooth curve gets no more
// points than before. The extremes are read straight off the state at every
// step (no table call), since that is the one per-step cost of drawing.
//
// The gates of a channel of conductance 0 change nothing in the run; they
// are computed only while a chart that draws them is shown (ReadShown). A
// series whose channel the run holds (Held) gets no points meanwhile: its
// curve resumes when the chart is shown again, from the steady state at the
// voltage of that moment.
class RunPlot {
 public:
  RunPlot(RunObserver& o, PlotKeys& keys, const NeuronProperties& NP);
  // The recordables that the series on screen draw.
  std::vector<int> ReadShown() const;
  // True once after the observer has shown or hidden a chart.
  bool ShownChanged();
  // The channel slots the run holds unadvanced.
  void Held(const std::array<bool, 13>& held);

  // A step that is not drawn: t in s, V in V, Vmod the run's comparison value.
  void Step(double t, double V, double Vmod) {
    Track(voltage_, t, V * 1000);
    Track(model_, t, comparedFactor_ * Vmod);
    pending_ = true;
  }
  void Step(const RecordView& v) { Step(v.run.t, v.run.NV.V, v.run.Vmod); }
  // A drawn step: the extremes since the last one, then the step's points.
  void Draw(const RecordView& v);

 private:
  static constexpr size_t kSeries = std::tuple_size_v<decltype(PlotKeys::key)>;
  struct Extreme {
    double tLow = 0, low = 0, tHigh = 0, high = 0;
    double last = 0;  // the value drawn last
  };
  void Track(Extreme& e, double t, double y) const {
    if (!pending_ || y < e.low) e.low = y, e.tLow = t;
    if (!pending_ || y > e.high) e.high = y, e.tHigh = t;
  }
  // The extremes of the interval that add to the line, then the drawn value.
  void DrawExtremes(Extreme& e, int series, double now);

  RunObserver& observer_;
  PlotKeys& keys_;
  bool pending_ = false;  // steps since the last drawn one
  bool drawn_ = false;    // a point was drawn before
  double comparedFactor_ = 1;
  unsigned shownVersion_ = 0;
  Extreme voltage_, model_;
  // The series this model has (indices into the series table) and, of them,
  // those drawn now: their keys and value readers.
  std::array<int, kSeries> modelSeries_{};
  size_t nModel_ = 0;
  std::array<std::array<bool, 13>, kSeries> slots_{};  // the channel slots each reads
  std::array<int, kSeries> series_{};
  std::array<int, kSeries> key_{};
  std::array<double (*)(const RecordView&), kSeries> value_{};
  std::array<double, kSeries> y_{};
  size_t n_ = 0;
  bool keyed_ = true;  // every series drawn has a key: one call per drawn step
};

// Empties every series of the main charts.
void ClearMainPlots(Session& s);
// The "Time=" label ("t=" and the time in ms) and the sample-file label.
void ShowRunTime(Session& s);
// Text of the "Time=" label at model time t (s): "t=" and t in ms, 7 wide
// with 2 decimals, then " ms".
std::string RunTimeText(double t);
// A point of the time chart of the variable chosen in "Var to write".
void PlotAnyPoint(RunObserver& o, double x, double y);

}  // namespace hhlab
