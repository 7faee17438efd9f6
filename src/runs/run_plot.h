// What a running model puts on the main window's charts. The values are
// computed here and handed to the session's observer by chart and series
// caption; drawing is the window's business.
#pragma once

#include <array>
#include <string>
#include <tuple>
#include <string_view>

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
// One point of a run on every series of the main charts, and the time label;
// keys caches the observer's series keys.
void PlotStep(RunObserver& o, PlotKeys& keys, const RecordView& v);
// The lowest and the highest voltage (and model value) over the steps
// between two drawn points, drawn at their own times: a spike peak that falls
// between drawn steps is drawn at its height, whatever n_Draw is. Only an
// extreme beyond both drawn neighbours adds a point, so a smooth curve gets
// no more points than before.
class PlotExtremes {
 public:
  // A step that is not drawn.
  void Step(const RecordView& v);
  // A drawn step: the extremes since the last one, then the step (PlotStep).
  void Draw(RunObserver& o, PlotKeys& keys, const RecordView& v);

 private:
  struct Extreme {
    double tLow = 0, low = 0, tHigh = 0, high = 0;
    double last = 0;  // the value drawn last
  };
  std::array<Extreme, std::tuple_size_v<decltype(PlotKeys::key)>> series_{};
  bool pending_ = false;  // steps since the last drawn one
  bool drawn_ = false;    // a point was drawn before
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
