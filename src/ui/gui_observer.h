// The window side of RunObserver. A computation on the worker thread hands
// its points, log lines and labels to this object, which only collects them;
// the window thread takes the collection every ~100 ms and draws it in one
// go. Pause and Stop are flags the worker reads once per step.
//
// Points of the thread between BeginWork and EndWork are first gathered
// without a lock and handed over in blocks (at least every 50 ms, before any
// other report of that thread and before a pause; a block becomes the
// batch's buffer without a copy when the window has taken the last one), so
// that a point costs the worker a few nanoseconds. Keyed points are gathered
// as they come, a drawn step's points side by side in one record, and sorted
// into their series only when the window takes them (or when a clear needs
// the order settled): the worker only copies numbers. The window gives the
// buffers of a drawn batch back (Recycle): a long run then writes its points
// into memory that is already mapped instead of faulting in fresh pages
// (some 3600 page faults, a quarter of the run's time, for a 10 s run drawn
// at n_Draw = 5).
#pragma once

#include <QPointF>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/observer.h"

namespace hhlab::ui {

// Everything reported since the window last looked. Within one batch the
// order of clears and points of a series is kept: `cleared` means that the
// series is to be emptied before `points` are appended.
struct SeriesBatch {
  std::string chart;
  std::string series;
  bool cleared = false;
  std::vector<QPointF> points;
};

struct MemoBatch {
  bool cleared = false;
  std::vector<std::string> lines;
  std::optional<MemoColour> colour;
};

struct AxisChange {
  double min = 1, max = 0;  // min > max: keep the range
  std::string title;        // empty: keep the title
};

struct ObserverBatch {
  std::vector<SeriesBatch> series;  // only the series touched
  // Keyed points handed over and not yet sorted into `series` (the
  // observer's own business; Take settles them).
  std::vector<std::vector<double>> journals;
  std::vector<std::string> clearedCharts;  // charts emptied as a whole, before the series' own changes
  std::map<std::pair<std::string, std::string>, bool> active;
  std::map<std::pair<std::string, std::string>, AxisChange> axes;
  std::vector<std::pair<std::string, std::string>> labels;  // label, its latest text
  std::map<Memo, MemoBatch> memos;
  std::optional<std::pair<double, std::string>> progress;
  std::optional<double> runTime;  // s, the model time the run has reached
  int beeps = 0;

  bool Empty() const;
};

class GuiObserver : public RunObserver {
 public:
  GuiObserver() = default;

  // Worker side (any thread).
  bool WantsPlot() const override { return true; }
  void Point(std::string_view chart, std::string_view series, double x, double y) override;
  int SeriesKey(std::string_view chart, std::string_view series) override;
  void PointAt(int key, double x, double y) override;
  void PointsAt(std::span<const int> keys, double x, std::span<const double> ys) override;
  void CurveAt(int key, std::span<const double> xy) override;
  void ClearSeries(std::string_view chart, std::string_view series) override;
  void SetSeriesActive(std::string_view chart, std::string_view series, bool active) override;
  void SetAxis(std::string_view chart, std::string_view axis, double min, double max,
               std::string_view title) override;
  void Label(std::string_view label, std::string_view text) override;
  void RunTime(double t) override;
  void MemoLine(Memo memo, std::string_view line) override;
  void MemoCleared(Memo memo) override;
  void MemoColourChanged(Memo memo, MemoColour colour) override;
  void Progress(double fraction, std::string_view what) override;
  bool SeriesShown(int key) const override;
  unsigned ShownVersion() const override { return shownVersion_.load(std::memory_order_acquire); }
  bool Poll() override;
  bool StopRequested() const override { return stop_.load(std::memory_order_relaxed); }
  void Beep() override;

  // The calling thread's points are gathered without a lock until EndWork,
  // which hands over what is left (both on the worker thread).
  void BeginWork();
  void EndWork();

  // Window side.
  ObserverBatch Take();
  // The point buffers of a batch taken and drawn, kept for the next points.
  void Recycle(ObserverBatch&& drawn);
  bool HasNews() const { return news_.load(std::memory_order_acquire); }
  // Whether a chart is on screen; every chart is until the window says otherwise.
  void SetChartShown(std::string_view chart, bool shown);
  void SetPaused(bool paused);
  bool Paused() const { return paused_.load(); }
  void RequestStop();
  void ClearStop() { stop_.store(false); }

 private:
  // A series of a list, looked up where the last one was found plus one
  // (a run reports its series in a fixed order), added when missing.
  static SeriesBatch& SeriesOf(std::vector<SeriesBatch>& list, size_t& guess, std::string_view chart,
                               std::string_view series);
  // Room for `more` values in the journal, without a copy per growth step.
  double* JournalRoom(size_t more);
  // Whether `key` is one of the keys named so far.
  bool StageKeys(size_t key);
  // The calling thread is between BeginWork and EndWork.
  bool OnWorker() const;
  // Moves the worker's gathered points into the batch; the caller holds the lock.
  void MergeStaged();
  // Sorts the batch's keyed records into their series, in the order they
  // came; the caller holds the lock.
  void SettleJournals();
  // The emptied buffer with the largest capacity, or a new one; under the lock.
  std::vector<QPointF> PooledBuffer();
  // Out of line: the per-point and per-step paths that may call them stay short.
  [[gnu::noinline]] void FlushStaged();
  [[gnu::noinline]] void FlushIfOld();
  [[gnu::noinline]] void HoldWhilePaused();
  // The lock for a report other than a point, after the worker's earlier points.
  std::unique_lock<std::mutex> ReportLock();

  mutable std::mutex mutex_;
  std::condition_variable resume_;
  ObserverBatch batch_;
  size_t guess_ = 0;
  std::vector<std::vector<QPointF>> pool_;  // emptied buffers, under the lock
  size_t poolBytes_ = 0;

  // Series named once through SeriesKey: the key is the index (under the lock).
  std::vector<std::pair<std::string, std::string>> keys_;
  std::vector<std::string> hiddenCharts_;  // under the lock
  std::atomic<unsigned> shownVersion_{0};

  // Worker side, touched by the worker thread only.
  // Points gathered before they are handed over, of all series together: a
  // bound on the memory of a computation that reports without polling. A
  // polling one hands its points over every kMaxWait.
  static constexpr size_t kBlockPoints = size_t(1) << 18;
  std::vector<SeriesBatch> staged_;
  // Keyed points as records: [n, x, key 1..n, y 1..n] for the points of n
  // series at one x, [-m, key, x1, y1, ..., xm, ym] for m points of one
  // series (a key that is not one of this observer's is stored as -1 and
  // dropped).
  std::vector<double> journal_;
  size_t stagedKeys_ = 0;  // keys known to be valid
  std::vector<std::vector<double>> journalPool_;  // settled records' buffers, under the lock
  size_t stagedGuess_ = 0;
  size_t stagedPoints_ = 0;
  std::vector<std::pair<std::string, std::string>> stagedLabels_;
  bool stagedLabelsChanged_ = false;
  std::optional<double> stagedRunTime_;  // s; formatted when handed over
  unsigned pollsSinceCheck_ = 0;
  std::chrono::steady_clock::time_point lastFlush_{};
  std::atomic<bool> news_{false};
  std::atomic<bool> paused_{false};
  std::atomic<bool> stop_{false};
};

}  // namespace hhlab::ui
