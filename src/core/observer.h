// The one way out of a computation: points for named charts and series, log
// lines, progress, and a poll once per step that honours Pause. Chart and
// series names are the captions the windows show. The default implementation
// does nothing, so a computation without a window costs a virtual call at most.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace hhlab {

// The text areas a computation writes to.
enum class Memo {
  Params,    // parameter log: every applied assignment
  Simplex,   // fit log: fit progress and file-format messages
  Coe,       // fitted-coefficient display
  Messages,  // the messages window
};

enum class MemoColour { Default, Red, Purple };

class RunObserver {
 public:
  virtual ~RunObserver() = default;

  // False when nobody draws: the run driver then skips forming plot points.
  virtual bool WantsPlot() const { return false; }
  virtual void Point(std::string_view chart, std::string_view series, double x, double y) {
    (void)chart, (void)series, (void)x, (void)y;
  }
  // A series that receives many points can be named once: SeriesKey gives a
  // key (>= 0) that PointAt then uses without looking the names up again.
  // -1: this observer keeps no keys; use Point.
  virtual int SeriesKey(std::string_view chart, std::string_view series) {
    (void)chart, (void)series;
    return -1;
  }
  virtual void PointAt(int key, double x, double y) { (void)key, (void)x, (void)y; }
  // Points of several keyed series at the same x (the curves of one drawn
  // step), in one call.
  virtual void PointsAt(std::span<const int> keys, double x, std::span<const double> ys) {
    for (size_t i = 0; i < keys.size() && i < ys.size(); ++i) PointAt(keys[i], x, ys[i]);
  }
  // A whole curve of one keyed series (xy holds x0, y0, x1, y1, ...), in one call.
  virtual void CurveAt(int key, std::span<const double> xy) {
    for (size_t i = 0; i + 1 < xy.size(); i += 2) PointAt(key, xy[i], xy[i + 1]);
  }
  // Whether a keyed series is on screen now (its chart shown): a run need not
  // compute what only hidden series would draw. ShownVersion changes
  // whenever that may have changed; a run asks again then.
  virtual bool SeriesShown(int key) const {
    (void)key;
    return true;
  }
  virtual unsigned ShownVersion() const { return 0; }
  // Empties a series; an empty series name empties every series of the chart.
  virtual void ClearSeries(std::string_view chart, std::string_view series) { (void)chart, (void)series; }
  virtual void SetSeriesActive(std::string_view chart, std::string_view series, bool active) {
    (void)chart, (void)series, (void)active;
  }
  // Range and title of a chart axis ("bottom", "left", "right"); min > max keeps the range.
  virtual void SetAxis(std::string_view chart, std::string_view axis, double min, double max,
                       std::string_view title) {
    (void)chart, (void)axis, (void)min, (void)max, (void)title;
  }
  // A text label of a window (the sample-file label, a status label).
  virtual void Label(std::string_view label, std::string_view text) { (void)label, (void)text; }
  // The model time t (s) for the "Time=" label, at every drawn step. The text
  // is made where it is shown (RunTimeText), so that steps nobody sees cost
  // no formatting.
  virtual void RunTime(double t) { (void)t; }

  virtual void MemoLine(Memo memo, std::string_view line) { (void)memo, (void)line; }
  virtual void MemoCleared(Memo memo) { (void)memo; }
  virtual void MemoColourChanged(Memo memo, MemoColour colour) { (void)memo, (void)colour; }

  // Progress of a long operation, fraction in [0, 1].
  virtual void Progress(double fraction, std::string_view what) { (void)fraction, (void)what; }

  // Called once per step. Blocks while the user has paused; returns false
  // when a stop has been requested: operations that can stop then end early
  // (a run stopped this way throws Stopped, core/stopped.h, and commits no
  // output).
  virtual bool Poll() { return true; }
  // A run of a neuron calls Poll at every n-th step only (n >= 1), and at its
  // last step: an observer that only watches for Stop and shows progress lets
  // a run skip the call at most steps, and the stop then lands within n
  // steps. 1 by default: Pause and Stop act at the step they are asked at.
  virtual int32_t StepsPerPoll() const { return 1; }
  // True once the user has asked to stop the operation in progress.
  virtual bool StopRequested() const { return false; }
  // A short audible signal at the end of a long operation.
  virtual void Beep() {}
};

// Shared do-nothing observer.
RunObserver& NullObserver();

}  // namespace hhlab
