// The current-sweep windows as the main window reaches them: the
// "f-I -curve" button (with its pop-up item "Frequency:  nu(Iind)") and the
// "Adaptation" button, the windows they show, the sweeps their Start buttons
// hand to the main window's worker, and the points, progress and outcome of
// those sweeps drawn back into the windows.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

#include "core/session.h"
#include "ui/gui_observer.h"

class QAction;
class QMenu;
class QPushButton;
class QWidget;

namespace hhlab::ui {

class AdaptationWindow;
class CurrentSweepWindow;
class FrequencyCurrentWindow;

class SweepWindows : public QObject {
  Q_OBJECT

 public:
  // Hands a job to the main window's worker (nothing happens while one runs).
  using StartJob = std::function<void(const QString& what, std::function<void()> job)>;

  SweepWindows(Session& s, GuiObserver& observer, StartJob start, QWidget* mainWindow);

  QPushButton* FiButton() const { return fiButton_; }
  QPushButton* AdaptationButton() const { return adaptButton_; }
  QAction* FrequencyItem() const { return frequencyItem_; }
  QMenu* FiPopup() const { return fiPopup_; }
  FrequencyCurrentWindow* Fi() const { return fi_; }
  AdaptationWindow* Adaptation() const { return adapt_; }

  // A drained series: true when it belongs to a sweep window (and is drawn there).
  bool Draw(const SeriesBatch& series);
  void Progress(double fraction, const std::string& what);
  void Refresh();
  // The main window's busy state and the name of its job.
  void SetBusy(bool busy, const QString& what);
  bool IsSweep(const QString& what) const;
  // After a job: the sweep's outcome in its window.
  void Finished(const QString& what, const QString& error);

 signals:
  void TEndChanged();
  // The f-I button with "Frequency:  nu(Iind)" unticked stands for the (u, s) map.
  void MapRequested();

 private:
  void OnFiButton();
  void StartFi();
  void StartAdaptation();
  CurrentSweepWindow* WindowOf(const QString& what) const;

  Session& session_;
  GuiObserver& observer_;
  StartJob start_;
  QWidget* mainWindow_;
  QPushButton *fiButton_ = nullptr, *adaptButton_ = nullptr;
  QMenu* fiPopup_ = nullptr;
  QAction* frequencyItem_ = nullptr;
  FrequencyCurrentWindow* fi_ = nullptr;
  AdaptationWindow* adapt_ = nullptr;

  // The last sweep's outcome, written by the worker before its Finished.
  size_t done_ = 0, planned_ = 0;
  bool stopped_ = false;
};

}  // namespace hhlab::ui
