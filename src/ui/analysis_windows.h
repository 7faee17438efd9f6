// The threshold and statistics windows as the main window reaches them: the
// "Threshold" button and the " Statistics" check box, the windows they show,
// the jobs their buttons hand to the main window's worker, and the points,
// progress and outcome of those jobs drawn back into the windows.
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "analyses/column_statistics.h"
#include "core/session.h"
#include "ui/gui_observer.h"

class QCheckBox;
class QPushButton;
class QWidget;

namespace hhlab::ui {

class StatisticsWindow;
class ThresholdWindow;

class AnalysisWindows : public QObject {
  Q_OBJECT

 public:
  // Hands a job to the main window's worker (nothing happens while one runs).
  using StartJob = std::function<void(const QString& what, std::function<void()> job)>;

  AnalysisWindows(Session& s, GuiObserver& observer, StartJob start, QWidget* mainWindow);

  QPushButton* ThresholdButton() const { return thresholdButton_; }
  QCheckBox* StatisticsBox() const { return statisticsBox_; }
  ThresholdWindow* Threshold() const { return threshold_; }
  StatisticsWindow* Statistics() const { return statistics_; }

  // A drained series or cleared chart: true when it belongs to these windows (and is drawn there).
  bool Draw(const SeriesBatch& series);
  bool ClearChart(const std::string& chart);
  void Progress(double fraction, const std::string& what);
  void Refresh();
  void SetBusy(bool busy, const QString& what);
  // After a job: its outcome in its window.
  void Finished(const QString& what, const QString& error);

 private:
  void StartThreshold();
  void StartStatistics();

  Session& session_;
  GuiObserver& observer_;
  StartJob start_;
  QPushButton* thresholdButton_ = nullptr;
  QCheckBox* statisticsBox_ = nullptr;
  ThresholdWindow* threshold_ = nullptr;
  StatisticsWindow* statistics_ = nullptr;

  // The last job's outcome, written by the worker before its Finished.
  size_t done_ = 0, planned_ = 0;
  bool stopped_ = false;
  std::optional<ColumnStatistics> column_;
  double columnDt_ = 0;
};

}  // namespace hhlab::ui
