#include "ui/gui_observer.h"

#include "runs/run_plot.h"

namespace hhlab::ui {

namespace {

// Points gathered on the worker before they are handed over, and the
// longest they wait.
constexpr size_t kBlockPoints = 4096;
constexpr auto kMaxWait = std::chrono::milliseconds(50);
constexpr unsigned kPollsPerClockCheck = 256;

// A run sets the same few labels at every drawn step: their strings are reused.
void SetLabel(std::vector<std::pair<std::string, std::string>>& labels, std::string_view label,
              std::string_view text) {
  for (auto& [name, latest] : labels) {
    if (name == label) {
      latest.assign(text);
      return;
    }
  }
  labels.emplace_back(std::string(label), std::string(text));
}

}  // namespace

bool ObserverBatch::Empty() const {
  return series.empty() && clearedCharts.empty() && active.empty() && axes.empty() && labels.empty() &&
         memos.empty() && !progress && beeps == 0;
}

SeriesBatch& GuiObserver::SeriesOf(std::vector<SeriesBatch>& v, size_t& guess, std::string_view chart,
                                   std::string_view series) {
  if (guess >= v.size()) guess = 0;
  if (guess < v.size() && v[guess].series == series && v[guess].chart == chart) return v[guess++];
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i].series == series && v[i].chart == chart) {
      guess = i + 1;
      return v[i];
    }
  }
  v.push_back(SeriesBatch{std::string(chart), std::string(series), false, {}});
  guess = v.size();
  return v.back();
}

void GuiObserver::MergeStaged() {
  if (stagedLabelsChanged_) {
    for (const auto& [label, text] : stagedLabels_) SetLabel(batch_.labels, label, text);
    if (stagedRunTime_) SetLabel(batch_.labels, "Time=", RunTimeText(*stagedRunTime_));
    stagedRunTime_.reset();
    stagedLabelsChanged_ = false;
    news_.store(true, std::memory_order_release);
  }
  if (stagedPoints_ == 0) return;
  // Within a block, a series is fed either by name or by key, not both.
  for (std::vector<SeriesBatch>* list : {&staged_, &stagedKeyed_}) {
    for (SeriesBatch& s : *list) {
      if (s.points.empty()) continue;
      std::vector<QPointF>& to = SeriesOf(batch_.series, guess_, s.chart, s.series).points;
      if (to.empty()) {
        to.swap(s.points);  // the first block since the window looked: no copy
      } else {
        to.insert(to.end(), s.points.begin(), s.points.end());
        s.points.clear();  // keeps its capacity for the next block
      }
    }
  }
  stagedPoints_ = 0;
  lastFlush_ = std::chrono::steady_clock::now();
  news_.store(true, std::memory_order_release);
}

void GuiObserver::FlushStaged() {
  if (stagedPoints_ == 0 && !stagedLabelsChanged_) return;
  std::lock_guard lock(mutex_);
  MergeStaged();
}

void GuiObserver::BeginWork() {
  staged_.clear();
  for (SeriesBatch& b : stagedKeyed_) b.points.clear();
  stagedLabels_.clear();
  stagedRunTime_.reset();
  stagedLabelsChanged_ = false;
  stagedGuess_ = 0;
  stagedPoints_ = 0;
  pollsSinceCheck_ = 0;
  lastFlush_ = std::chrono::steady_clock::now();
  worker_.store(std::this_thread::get_id());
}

void GuiObserver::EndWork() {
  if (!OnWorker()) return;
  FlushStaged();
  worker_.store(std::thread::id());
}

void GuiObserver::Point(std::string_view chart, std::string_view series, double x, double y) {
  if (OnWorker()) {
    SeriesOf(staged_, stagedGuess_, chart, series).points.emplace_back(x, y);
    if (++stagedPoints_ >= kBlockPoints) FlushStaged();
    return;
  }
  std::lock_guard lock(mutex_);
  SeriesOf(batch_.series, guess_, chart, series).points.emplace_back(x, y);
  news_.store(true, std::memory_order_release);
}

int GuiObserver::SeriesKey(std::string_view chart, std::string_view series) {
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i].first == chart && keys_[i].second == series) return static_cast<int>(i);
  keys_.emplace_back(std::string(chart), std::string(series));
  return static_cast<int>(keys_.size() - 1);
}

void GuiObserver::PointAt(int key, double x, double y) {
  if (key < 0) return;
  const size_t k = static_cast<size_t>(key);
  if (OnWorker()) {
    if (k >= stagedKeyed_.size()) {
      std::lock_guard lock(mutex_);
      if (k >= keys_.size()) return;  // not a key of this observer
      while (stagedKeyed_.size() < keys_.size()) {
        const auto& [chart, series] = keys_[stagedKeyed_.size()];
        stagedKeyed_.push_back(SeriesBatch{chart, series, false, {}});
      }
    }
    stagedKeyed_[k].points.emplace_back(x, y);
    if (++stagedPoints_ >= kBlockPoints) FlushStaged();
    return;
  }
  std::lock_guard lock(mutex_);
  if (k >= keys_.size()) return;
  SeriesOf(batch_.series, guess_, keys_[k].first, keys_[k].second).points.emplace_back(x, y);
  news_.store(true, std::memory_order_release);
}

std::unique_lock<std::mutex> GuiObserver::ReportLock() {
  std::unique_lock lock(mutex_);
  if (OnWorker()) MergeStaged();
  news_.store(true, std::memory_order_release);
  return lock;
}

void GuiObserver::ClearSeries(std::string_view chart, std::string_view series) {
  const auto lock = ReportLock();
  if (series.empty()) {
    // Points of this chart reported earlier in the batch are gone with it.
    for (SeriesBatch& b : batch_.series) {
      if (b.chart != chart) continue;
      b.cleared = true;
      b.points.clear();
    }
    bool known = false;
    for (const std::string& c : batch_.clearedCharts) known = known || c == chart;
    if (!known) batch_.clearedCharts.emplace_back(chart);
  } else {
    SeriesBatch& b = SeriesOf(batch_.series, guess_, chart, series);
    b.cleared = true;
    b.points.clear();
  }
}

void GuiObserver::SetSeriesActive(std::string_view chart, std::string_view series, bool active) {
  const auto lock = ReportLock();
  batch_.active[{std::string(chart), std::string(series)}] = active;
}

void GuiObserver::SetAxis(std::string_view chart, std::string_view axis, double min, double max,
                          std::string_view title) {
  const auto lock = ReportLock();
  AxisChange& a = batch_.axes[{std::string(chart), std::string(axis)}];
  if (min <= max) a.min = min, a.max = max;
  if (!title.empty()) a.title = std::string(title);
}


void GuiObserver::Label(std::string_view label, std::string_view text) {
  if (OnWorker()) {
    // Only the latest text counts: kept with the gathered points.
    SetLabel(stagedLabels_, label, text);
    stagedLabelsChanged_ = true;
    return;
  }
  const auto lock = ReportLock();
  SetLabel(batch_.labels, label, text);
}

void GuiObserver::RunTime(double t) {
  if (OnWorker()) {
    stagedRunTime_ = t;
    stagedLabelsChanged_ = true;
    return;
  }
  const auto lock = ReportLock();
  SetLabel(batch_.labels, "Time=", RunTimeText(t));
}

void GuiObserver::MemoLine(Memo memo, std::string_view line) {
  const auto lock = ReportLock();
  batch_.memos[memo].lines.emplace_back(line);
}

void GuiObserver::MemoCleared(Memo memo) {
  const auto lock = ReportLock();
  MemoBatch& m = batch_.memos[memo];
  m.cleared = true;
  m.lines.clear();
}

void GuiObserver::MemoColourChanged(Memo memo, MemoColour colour) {
  const auto lock = ReportLock();
  batch_.memos[memo].colour = colour;
}

void GuiObserver::Progress(double fraction, std::string_view what) {
  const auto lock = ReportLock();
  batch_.progress.emplace(fraction, std::string(what));
}

void GuiObserver::Beep() {
  const auto lock = ReportLock();
  ++batch_.beeps;
}

bool GuiObserver::Poll() {
  if (OnWorker() && (stagedPoints_ > 0 || stagedLabelsChanged_) && ++pollsSinceCheck_ >= kPollsPerClockCheck) {
    // A slow computation still shows its points within kMaxWait.
    pollsSinceCheck_ = 0;
    if (std::chrono::steady_clock::now() - lastFlush_ >= kMaxWait) FlushStaged();
  }
  if (paused_.load(std::memory_order_relaxed)) {
    std::unique_lock lock(mutex_);
    if (OnWorker()) MergeStaged();  // everything up to the pause is drawn
    resume_.wait(lock, [this] { return !paused_.load() || stop_.load(); });
  }
  return !stop_.load(std::memory_order_relaxed);
}

ObserverBatch GuiObserver::Take() {
  ObserverBatch taken;
  std::lock_guard lock(mutex_);
  std::swap(taken, batch_);
  guess_ = 0;
  news_.store(false, std::memory_order_release);
  return taken;
}

void GuiObserver::SetPaused(bool paused) {
  {
    std::lock_guard lock(mutex_);
    paused_.store(paused);
  }
  resume_.notify_all();
}

void GuiObserver::RequestStop() {
  {
    std::lock_guard lock(mutex_);
    stop_.store(true);
  }
  resume_.notify_all();
}

}  // namespace hhlab::ui
