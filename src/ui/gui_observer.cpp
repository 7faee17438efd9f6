#include "ui/gui_observer.h"

#include <algorithm>

#include "runs/run_plot.h"

namespace hhlab::ui {

namespace {

// The observer whose worker the calling thread is, between BeginWork and
// EndWork: one load, where comparing thread ids costs a library call per point.
thread_local const GuiObserver* workerOf = nullptr;

// The longest the worker's points wait before they are handed over.
constexpr auto kMaxWait = std::chrono::milliseconds(50);
constexpr unsigned kPollsPerClockCheck = 256;
// Buffers kept for reuse: enough for every curve of a run of 10^6 steps
// drawn every 5 steps, held back from an idle window at most this much.
constexpr size_t kPoolBuffers = 64;
constexpr size_t kPoolBytes = size_t(64) << 20;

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
  return series.empty() && journals.empty() && clearedCharts.empty() && active.empty() && axes.empty() && labels.empty() &&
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
    if (stagedRunTime_) batch_.runTime = stagedRunTime_;
    stagedRunTime_.reset();
    stagedLabelsChanged_ = false;
    news_.store(true, std::memory_order_release);
  }
  if (stagedPoints_ == 0) return;
  // Within a block, a series is fed either by name or by key, not both.
  for (SeriesBatch& s : staged_) {
    if (s.points.empty()) continue;
    std::vector<QPointF>& to = SeriesOf(batch_.series, guess_, s.chart, s.series).points;
    if (to.empty()) {
      // The first block since the window looked: no copy. The worker goes on
      // in the batch's old buffer or in a recycled one.
      to.swap(s.points);
      if (s.points.capacity() == 0) s.points = PooledBuffer();
    } else {
      to.insert(to.end(), s.points.begin(), s.points.end());
    }
    s.points.clear();
  }
  if (!journal_.empty()) {
    batch_.journals.push_back(std::move(journal_));
    journal_.clear();
    if (!journalPool_.empty()) {
      journal_ = std::move(journalPool_.back());
      journalPool_.pop_back();
    }
  }
  stagedPoints_ = 0;
  lastFlush_ = std::chrono::steady_clock::now();
  news_.store(true, std::memory_order_release);
}

void GuiObserver::SettleJournals() {
  if (batch_.journals.empty()) return;
  // Each key's series, looked up by name once per settling (an index: a
  // series added later may move the others).
  constexpr size_t kNone = ~size_t(0);
  std::vector<size_t> seriesOf(keys_.size(), kNone);
  const auto pointsOf = [&](size_t k) -> std::vector<QPointF>& {
    if (seriesOf[k] == kNone) {
      SeriesBatch& b = SeriesOf(batch_.series, guess_, keys_[k].first, keys_[k].second);
      if (b.points.capacity() == 0) b.points = PooledBuffer();
      seriesOf[k] = static_cast<size_t>(&b - batch_.series.data());
    }
    return batch_.series[seriesOf[k]].points;
  };
  for (std::vector<double>& journal : batch_.journals) {
    for (size_t at = 0; at < journal.size();) {
      if (journal[at] < 0) {  // a curve of one series
        const size_t m = static_cast<size_t>(-journal[at]);
        std::vector<QPointF>& points = pointsOf(static_cast<size_t>(journal[at + 1]));
        const double* xy = &journal[at + 2];
        for (size_t i = 0; i < m; ++i) points.emplace_back(xy[2 * i], xy[2 * i + 1]);
        at += 2 + 2 * m;
        continue;
      }
      const size_t n = static_cast<size_t>(journal[at]);
      const double x = journal[at + 1];
      const double* keys = &journal[at + 2];
      const double* ys = keys + n;
      for (size_t i = 0; i < n; ++i) {
        if (keys[i] < 0) continue;
        pointsOf(static_cast<size_t>(keys[i])).emplace_back(x, ys[i]);
      }
      at += 2 + 2 * n;
    }
    journal.clear();
    if (journalPool_.size() < 4) journalPool_.push_back(std::move(journal));
  }
  batch_.journals.clear();
}

void GuiObserver::FlushStaged() {
  if (stagedPoints_ == 0 && !stagedLabelsChanged_) return;
  std::lock_guard lock(mutex_);
  MergeStaged();
}

void GuiObserver::BeginWork() {
  staged_.clear();
  journal_.clear();
  stagedLabels_.clear();
  stagedRunTime_.reset();
  stagedLabelsChanged_ = false;
  stagedGuess_ = 0;
  stagedPoints_ = 0;
  pollsSinceCheck_ = 0;
  lastFlush_ = std::chrono::steady_clock::now();
  workerOf = this;
}

void GuiObserver::EndWork() {
  if (!OnWorker()) return;
  FlushStaged();
  workerOf = nullptr;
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

void GuiObserver::PointAt(int key, double x, double y) { PointsAt({&key, 1}, x, {&y, 1}); }

void GuiObserver::PointsAt(std::span<const int> keys, double x, std::span<const double> ys) {
  const size_t m = keys.size() < ys.size() ? keys.size() : ys.size();
  if (!OnWorker()) {
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < m; ++i) {
      const size_t k = static_cast<size_t>(keys[i]);  // a negative key is out of range
      if (k >= keys_.size()) continue;
      SeriesOf(batch_.series, guess_, keys_[k].first, keys_[k].second).points.emplace_back(x, ys[i]);
    }
    news_.store(true, std::memory_order_release);
    return;
  }
  // The worker's path, once per drawn step: no lock, no name, no sorting.
  double* record = JournalRoom(2 + 2 * m);
  record[0] = static_cast<double>(m);
  record[1] = x;
  for (size_t i = 0; i < m; ++i) {
    const size_t k = static_cast<size_t>(keys[i]);  // a negative key is out of range
    const bool known = k < stagedKeys_ || StageKeys(k);
    record[2 + i] = known ? static_cast<double>(k) : -1.0;
    record[2 + m + i] = ys[i];
  }
  stagedPoints_ += m;
  if (stagedPoints_ >= kBlockPoints) FlushStaged();
}

void GuiObserver::CurveAt(int key, std::span<const double> xy) {
  const size_t m = xy.size() / 2;
  if (!OnWorker()) {
    RunObserver::CurveAt(key, xy);
    return;
  }
  const size_t k = static_cast<size_t>(key);
  const bool known = k < stagedKeys_ || StageKeys(k);
  if (!known || m == 0) return;
  double* record = JournalRoom(2 + 2 * m);
  record[0] = -static_cast<double>(m);
  record[1] = static_cast<double>(k);
  std::copy(xy.begin(), xy.begin() + static_cast<std::ptrdiff_t>(2 * m), record + 2);
  stagedPoints_ += m;
  if (stagedPoints_ >= kBlockPoints) FlushStaged();
}

double* GuiObserver::JournalRoom(size_t more) {
  const size_t at = journal_.size();
  // A run's first block starts with room for some thousand drawn steps.
  if (journal_.capacity() < at + more) journal_.reserve(std::max({2 * journal_.capacity(), at + more, size_t(1) << 16}));
  journal_.resize(at + more);
  return journal_.data() + at;
}

bool GuiObserver::StageKeys(size_t key) {
  std::lock_guard lock(mutex_);
  stagedKeys_ = keys_.size();
  return key < keys_.size();
}

std::unique_lock<std::mutex> GuiObserver::ReportLock() {
  std::unique_lock lock(mutex_);
  if (OnWorker()) MergeStaged();
  news_.store(true, std::memory_order_release);
  return lock;
}

void GuiObserver::ClearSeries(std::string_view chart, std::string_view series) {
  const auto lock = ReportLock();
  SettleJournals();  // the points before the clear go with it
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
  batch_.runTime = t;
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
  // Once per step: the common case (not paused, no clock check due) stays
  // inline, the rest is out of line.
  if (OnWorker() && (stagedPoints_ > 0 || stagedLabelsChanged_) && ++pollsSinceCheck_ >= kPollsPerClockCheck)
    FlushIfOld();
  if (paused_.load(std::memory_order_relaxed)) HoldWhilePaused();
  return !stop_.load(std::memory_order_relaxed);
}

void GuiObserver::FlushIfOld() {
  // A slow computation still shows its points within kMaxWait.
  pollsSinceCheck_ = 0;
  if (std::chrono::steady_clock::now() - lastFlush_ >= kMaxWait) FlushStaged();
}

void GuiObserver::HoldWhilePaused() {
  std::unique_lock lock(mutex_);
  if (OnWorker()) MergeStaged();  // everything up to the pause is drawn
  resume_.wait(lock, [this] { return !paused_.load() || stop_.load(); });
}

bool GuiObserver::OnWorker() const { return workerOf == this; }

std::vector<QPointF> GuiObserver::PooledBuffer() {
  if (pool_.empty()) return {};
  size_t best = 0;
  for (size_t i = 1; i < pool_.size(); ++i)
    if (pool_[i].capacity() > pool_[best].capacity()) best = i;
  std::vector<QPointF> buffer = std::move(pool_[best]);
  pool_[best] = std::move(pool_.back());
  pool_.pop_back();
  poolBytes_ -= buffer.capacity() * sizeof(QPointF);
  return buffer;
}

void GuiObserver::Recycle(ObserverBatch&& drawn) {
  std::lock_guard lock(mutex_);
  for (SeriesBatch& s : drawn.series) {
    const size_t bytes = s.points.capacity() * sizeof(QPointF);
    if (bytes == 0 || pool_.size() >= kPoolBuffers || poolBytes_ + bytes > kPoolBytes) continue;
    s.points.clear();
    pool_.push_back(std::move(s.points));
    poolBytes_ += bytes;
  }
}

ObserverBatch GuiObserver::Take() {
  ObserverBatch taken;
  std::lock_guard lock(mutex_);
  SettleJournals();
  std::swap(taken, batch_);
  guess_ = 0;
  news_.store(false, std::memory_order_release);
  return taken;
}

bool GuiObserver::SeriesShown(int key) const {
  std::lock_guard lock(mutex_);
  const size_t k = static_cast<size_t>(key);
  if (k >= keys_.size()) return true;
  return std::find(hiddenCharts_.begin(), hiddenCharts_.end(), keys_[k].first) == hiddenCharts_.end();
}

void GuiObserver::SetChartShown(std::string_view chart, bool shown) {
  {
    std::lock_guard lock(mutex_);
    const auto at = std::find(hiddenCharts_.begin(), hiddenCharts_.end(), chart);
    const bool hidden = at != hiddenCharts_.end();
    if (hidden != shown) return;  // no change
    if (shown)
      hiddenCharts_.erase(at);
    else
      hiddenCharts_.emplace_back(chart);
  }
  shownVersion_.fetch_add(1, std::memory_order_acq_rel);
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
