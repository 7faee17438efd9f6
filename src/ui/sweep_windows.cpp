/*
 * Owns the f-I and adaptation sweep windows and the main-window buttons that open them. Each
 * window's Start hands a named job to start_, and the job runs the sweep on the shared session.
 * The main window then feeds results back: drained series through Draw, progress through Progress,
 * its busy state through SetBusy and the end of the job through Finished. The job names kFiJob and
 * kAdaptJob link these calls together. The job writes done_, planned_ and stopped_, and Finished
 * reads them, so Finished must come after the job returns.
 */
#include "ui/sweep_windows.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "analyses/adaptation_curve.h"
#include "analyses/fi_curve.h"
#include "ui/adaptation_window.h"
#include "ui/fi_window.h"
#include "ui/point_chart.h"
#include "ui/qt_text.h"

namespace hhlab::ui {

namespace {

// The job names also serve as the buttons' captions and object names. IsSweep, WindowOf, SetBusy
// and Finished compare against them.
const QString kFiJob = QStringLiteral("f-I -curve");
const QString kAdaptJob = QStringLiteral("Adaptation");


}  // namespace

SweepWindows::SweepWindows(Session& s, GuiObserver& observer, StartJob start, QWidget* mainWindow)
    : QObject(mainWindow), session_(s), observer_(observer), start_(std::move(start)), mainWindow_(mainWindow) {
  fi_ = new FrequencyCurrentWindow(s, mainWindow);
  adapt_ = new AdaptationWindow(s, mainWindow);
  for (CurrentSweepWindow* w : {static_cast<CurrentSweepWindow*>(fi_), static_cast<CurrentSweepWindow*>(adapt_)}) {
    // Both windows are parented to the main window. Turning off WA_QuitOnClose keeps them out of
    // Qt's decision to quit when the last window closes.
    w->setAttribute(Qt::WA_QuitOnClose, false);
    // Stop from either window goes to the observer regardless of which sweep is running.
    connect(w, &CurrentSweepWindow::StopRequested, this, [this] { observer_.RequestStop(); });
    connect(w, &CurrentSweepWindow::TEndChanged, this, &SweepWindows::TEndChanged);
  }
  connect(fi_, &CurrentSweepWindow::StartRequested, this, &SweepWindows::StartFi);
  connect(adapt_, &CurrentSweepWindow::StartRequested, this, &SweepWindows::StartAdaptation);

  fiButton_ = new QPushButton(kFiJob);
  fiButton_->setObjectName(kFiJob);
  fiButton_->setToolTip("Frequency-current curve; right click for what the button shows");
  adaptButton_ = new QPushButton(kAdaptJob);
  adaptButton_->setObjectName(kAdaptJob);
  adaptButton_->setToolTip("1/ISI of the first five intervals versus the injected current");
  // The menu holds a single checkable item, ticked at the start. A right click opens it at the
  // click point, mapped to screen coordinates.
  fiPopup_ = new QMenu(mainWindow);
  frequencyItem_ = fiPopup_->addAction("Frequency:  nu(Iind)");
  frequencyItem_->setCheckable(true);
  frequencyItem_->setChecked(true);
  fiButton_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(fiButton_, &QPushButton::customContextMenuRequested, this,
          [this](const QPoint& at) { fiPopup_->popup(fiButton_->mapToGlobal(at)); });
  connect(fiButton_, &QPushButton::clicked, this, &SweepWindows::OnFiButton);
  connect(adaptButton_, &QPushButton::clicked, this, [this] {
    adapt_->show();
    adapt_->raise();
  });
}

void SweepWindows::OnFiButton() {
  // With the item unticked, the button asks for the map through MapRequested and does not open the
  // f-I window.
  if (!frequencyItem_->isChecked()) {
    emit MapRequested();
    return;
  }
  fi_->RefreshNoise();
  fi_->show();
  fi_->raise();
}

void SweepWindows::StartFi() {
  // The job runs on the main window's worker and only records the sweep's counts. Points and
  // progress reach the window through Draw and Progress.
  start_(kFiJob, [this] {
    const FICurve c = RunFICurve(session_);
    done_ = c.points.size();
    planned_ = c.planned;
    stopped_ = c.stopped;
  });
}

void SweepWindows::StartAdaptation() {
  start_(kAdaptJob, [this] {
    const AdaptationCurve c = RunAdaptationCurve(session_);
    done_ = c.points.size();
    planned_ = c.planned;
    stopped_ = c.stopped;
  });
}

bool SweepWindows::Draw(const SeriesBatch& s) {
  // Only the two sweep charts are drawn here. For any other chart this returns false, leaving the
  // batch to the caller.
  PointChart* chart = s.chart == kFIChart ? fi_->Chart() : s.chart == kAdaptationChart ? adapt_->Chart() : nullptr;
  if (!chart) return false;
  // A cleared batch empties every series of the chart before its points are added.
  if (s.cleared) chart->ClearAll();
  chart->Append(Q(s.series), s.points);
  return true;
}

void SweepWindows::Progress(double fraction, const std::string& what) {
  // The progress label is compared with each sweep's label, so a fraction for another analysis
  // goes nowhere.
  if (what == kFIWhat) fi_->ShowProgress(fraction);
  if (what == kAdaptationWhat) adapt_->ShowProgress(fraction);
}

void SweepWindows::Refresh() {
  fi_->Chart()->Refresh();
  adapt_->Chart()->Refresh();
}

bool SweepWindows::IsSweep(const QString& what) const { return what == kFiJob || what == kAdaptJob; }

CurrentSweepWindow* SweepWindows::WindowOf(const QString& what) const {
  if (what == kFiJob) return fi_;
  if (what == kAdaptJob) return adapt_;
  return nullptr;
}

void SweepWindows::SetBusy(bool busy, const QString& what) {
  // Each window is told whether the main window is busy and whether the busy job is its own sweep.
  fi_->SetBusy(busy, busy && what == kFiJob);
  adapt_->SetBusy(busy, busy && what == kAdaptJob);
  if (!busy) {
    // Once idle again, both windows reread the end time, which the finished job may have changed.
    fi_->RefreshTEnd();
    adapt_->RefreshTEnd();
  }
}

void SweepWindows::Finished(const QString& what, const QString& error) {
  CurrentSweepWindow* w = WindowOf(what);
  // Names that are not sweep jobs are ignored.
  if (!w) return;
  const QString file = what == kFiJob ? Q(kFIFile) : Q(kAdaptationFile);
  // An error takes precedence over a stop. Example: stopped after 4 of 10 currents shows "Stopped
  // after 4 of 10 currents; their lines are in" followed by the sweep's file name.
  if (!error.isEmpty()) {
    w->ShowOutcome("Failed: " + error);
  } else if (stopped_) {
    w->ShowOutcome(QString("Stopped after %1 of %2 currents; their lines are in '%3'.").arg(done_).arg(planned_).arg(file));
  } else {
    w->ShowProgress(1);
    w->ShowOutcome(QString("Done: %1 currents written to '%2'.").arg(done_).arg(file));
  }
}

}  // namespace hhlab::ui
