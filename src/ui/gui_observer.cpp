#include "ui/gui_observer.h"

namespace hhlab::ui {

bool ObserverBatch::Empty() const {
  return series.empty() && clearedCharts.empty() && active.empty() && axes.empty() && labels.empty() &&
         memos.empty() && !progress && beeps == 0;
}

SeriesBatch& GuiObserver::SeriesOf(std::string_view chart, std::string_view series) {
  std::vector<SeriesBatch>& v = batch_.series;
  if (guess_ >= v.size()) guess_ = 0;
  if (guess_ < v.size() && v[guess_].series == series && v[guess_].chart == chart) return v[guess_++];
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i].series == series && v[i].chart == chart) {
      guess_ = i + 1;
      return v[i];
    }
  }
  v.push_back(SeriesBatch{std::string(chart), std::string(series), false, {}});
  guess_ = v.size();
  return v.back();
}

void GuiObserver::Point(std::string_view chart, std::string_view series, double x, double y) {
  std::lock_guard lock(mutex_);
  SeriesOf(chart, series).points.emplace_back(x, y);
  news_.store(true, std::memory_order_release);
}

void GuiObserver::ClearSeries(std::string_view chart, std::string_view series) {
  std::lock_guard lock(mutex_);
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
    SeriesBatch& b = SeriesOf(chart, series);
    b.cleared = true;
    b.points.clear();
  }
  news_.store(true, std::memory_order_release);
}

void GuiObserver::SetSeriesActive(std::string_view chart, std::string_view series, bool active) {
  std::lock_guard lock(mutex_);
  batch_.active[{std::string(chart), std::string(series)}] = active;
  news_.store(true, std::memory_order_release);
}

void GuiObserver::SetAxis(std::string_view chart, std::string_view axis, double min, double max,
                          std::string_view title) {
  std::lock_guard lock(mutex_);
  AxisChange& a = batch_.axes[{std::string(chart), std::string(axis)}];
  if (min <= max) a.min = min, a.max = max;
  if (!title.empty()) a.title = std::string(title);
  news_.store(true, std::memory_order_release);
}

void GuiObserver::Label(std::string_view label, std::string_view text) {
  std::lock_guard lock(mutex_);
  batch_.labels[std::string(label)] = std::string(text);
  news_.store(true, std::memory_order_release);
}

void GuiObserver::MemoLine(Memo memo, std::string_view line) {
  std::lock_guard lock(mutex_);
  batch_.memos[memo].lines.emplace_back(line);
  news_.store(true, std::memory_order_release);
}

void GuiObserver::MemoCleared(Memo memo) {
  std::lock_guard lock(mutex_);
  MemoBatch& m = batch_.memos[memo];
  m.cleared = true;
  m.lines.clear();
  news_.store(true, std::memory_order_release);
}

void GuiObserver::MemoColourChanged(Memo memo, MemoColour colour) {
  std::lock_guard lock(mutex_);
  batch_.memos[memo].colour = colour;
  news_.store(true, std::memory_order_release);
}

void GuiObserver::Progress(double fraction, std::string_view what) {
  std::lock_guard lock(mutex_);
  batch_.progress.emplace(fraction, std::string(what));
  news_.store(true, std::memory_order_release);
}

void GuiObserver::Beep() {
  std::lock_guard lock(mutex_);
  ++batch_.beeps;
  news_.store(true, std::memory_order_release);
}

bool GuiObserver::Poll() {
  if (paused_.load(std::memory_order_relaxed)) {
    std::unique_lock lock(mutex_);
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
