/*
 * Connects the threshold and statistics windows to the main window's worker. Their requests become
 * jobs handed to start_ under the names kThresholdJob and kStatisticsJob. The job lambdas store
 * their results in done_, planned_, stopped_, column_ and columnDt_ on the worker. Finished reads
 * those results back on the window thread, choosing by the same job name. Draw, ClearChart,
 * Progress and Refresh route the worker's drained output into the threshold window's charts, and
 * SetBusy passes the busy state to both windows.
 */
#include "ui/analysis_windows.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "analyses/threshold_analysis.h"
#include "ui/point_chart.h"
#include "ui/qt_text.h"
#include "ui/run_chart.h"
#include "ui/statistics_window.h"
#include "ui/threshold_window.h"

namespace hhlab::ui {

namespace {

// SetBusy and Finished compare against these names to tell whose job is running or has ended.
const QString kThresholdJob = QStringLiteral("Threshold");
const QString kStatisticsJob = QStringLiteral("Statistics");


}  // namespace

AnalysisWindows::AnalysisWindows(Session& s, GuiObserver& observer, StartJob start, QWidget* mainWindow)
    : QObject(mainWindow), session_(s), observer_(observer), start_(std::move(start)) {
  threshold_ = new ThresholdWindow(mainWindow);
  statistics_ = new StatisticsWindow(mainWindow);
  // Neither window counts for quitting; closing one does not end the application.
  for (QWidget* w : {static_cast<QWidget*>(threshold_), static_cast<QWidget*>(statistics_)})
    w->setAttribute(Qt::WA_QuitOnClose, false);
  connect(threshold_, &ThresholdWindow::StartRequested, this, &AnalysisWindows::StartThreshold);
  connect(threshold_, &ThresholdWindow::StopRequested, this, [this] { observer_.RequestStop(); });
  connect(statistics_, &StatisticsWindow::ComputeRequested, this, &AnalysisWindows::StartStatistics);

  thresholdButton_ = new QPushButton(kThresholdJob);
  thresholdButton_->setObjectName(kThresholdJob);
  thresholdButton_->setToolTip("Threshold of a refractory neuron: the full and the threshold model side by side");
  connect(thresholdButton_, &QPushButton::clicked, this, [this] {
    threshold_->show();
    threshold_->raise();
  });
  statisticsBox_ = new QCheckBox(" Statistics");
  statisticsBox_->setObjectName(" Statistics");
  statisticsBox_->setToolTip("Open window to analize statistics ");
  // The check box is the switch: checking shows and raises the window, and unchecking hides it and
  // calls its Reset.
  connect(statisticsBox_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) {
      statistics_->show();
      statistics_->raise();
    } else {
      statistics_->hide();
      statistics_->Reset();
    }
  });
}

void AnalysisWindows::StartThreshold() {
  // The fields are read here on the window thread and copied into the job, since the widgets
  // belong to this thread and the job runs on the worker.
  const ThresholdSettings fields = threshold_->Fields();
  start_(kThresholdJob, [this, fields] {
    const ThresholdResult r = RunThresholdAnalysis(session_, fields);
    // done_ counts the points the analysis returned; Finished sets it against planned_ in the stop
    // message.
    done_ = r.points.size();
    planned_ = r.planned;
    stopped_ = r.stopped;
  });
}

void AnalysisWindows::StartStatistics() {
  const std::string path = statistics_->FileEdit()->text().toStdString();
  const int column = statistics_->Column();
  const double dt = statistics_->Dt();
  const StatisticsSettings fields = statistics_->Fields();
  // Cleared before the job, so a job that throws leaves column_ empty and Finished takes the
  // failure branch.
  column_.reset();
  start_(kStatisticsJob, [this, path, column, dt, fields] {
    // The file name is resolved against the session's work directory on the worker.
    column_ = StatisticsOfColumn(session_.PathInWorkDir(path), column, fields, dt);
    columnDt_ = dt;
  });
}

bool AnalysisWindows::Draw(const SeriesBatch& s) {
  // The tap chart is a PointChart, not one of the RunCharts, so its name is checked before the
  // RunChart lookup. A cleared batch there empties the whole chart.
  if (s.chart == kThrTapChart) {
    if (s.cleared) threshold_->TapChart()->ClearAll();  // the analysis clears no single series here
    threshold_->TapChart()->Append(Q(s.series), s.points);
    return true;
  }
  RunChart* chart = threshold_->Chart(s.chart);
  // Unknown charts return false so the caller can offer the batch to other windows.
  if (!chart) return false;
  const QString series = Q(s.series);
  if (s.cleared) chart->Clear(series);
  chart->Append(series, s.points);
  return true;
}

// Returns whether the name belonged to the threshold window; only that window's charts are cleared
// here.
bool AnalysisWindows::ClearChart(const std::string& chart) {
  if (chart == kThrTapChart) {
    threshold_->TapChart()->ClearAll();
    return true;
  }
  RunChart* c = threshold_->Chart(chart);
  if (c) c->ClearAll();
  return c != nullptr;
}

void AnalysisWindows::Progress(double fraction, const std::string& what) {
  // Progress from other analyses, told apart by what, is ignored here.
  if (what == kThrWhat) threshold_->ShowProgress(fraction);
}

// Redraws the four threshold RunCharts, found by their fixed names, and then the tap chart.
void AnalysisWindows::Refresh() {
  for (std::string_view c : {kThrTimeChart, kThrIindChart, kThrRateChart, kThrRateThChart})
    threshold_->Chart(c)->Refresh();
  threshold_->TapChart()->Refresh();
}

void AnalysisWindows::SetBusy(bool busy, const QString& what) {
  // The second flag is true only while the threshold analysis is the job running.
  threshold_->SetBusy(busy, busy && what == kThresholdJob);
  statistics_->SetBusy(busy);
  thresholdButton_->setEnabled(true);  // showing the window changes nothing
}

void AnalysisWindows::Finished(const QString& what, const QString& error) {
  // Example: a stop after 12 of 40 currents shows "Stopped after 12 of 40 currents; their lines
  // are in '<kThrFile>'."
  if (what == kThresholdJob) {
    if (!error.isEmpty())
      threshold_->ShowOutcome("Failed: " + error);
    else if (stopped_)
      threshold_->ShowOutcome(QString("Stopped after %1 of %2 currents; their lines are in '%3'.")
                                  .arg(done_)
                                  .arg(planned_)
                                  .arg(Q(kThrFile)));
    else
      threshold_->ShowOutcome(QString("Done: %1 currents written to '%2'.").arg(done_).arg(Q(kThrFile)));
    // The bar is filled to the end only for a complete run; a stopped or failed run keeps the last
    // progress shown.
    if (error.isEmpty() && !stopped_) threshold_->ShowProgress(1);
  } else if (what == kStatisticsJob) {
    // The statistics are drawn only from a present column_, with no error.
    if (!error.isEmpty() || !column_) {
      statistics_->ShowOutcome("Failed: " + error);
      return;
    }
    // columnDt_ is the dt this job ran with, kept so that editing the field afterwards does not
    // change what is drawn.
    statistics_->Show(column_->stats, columnDt_, column_->tau_ms);
    statistics_->ShowOutcome(QString("%1 samples, %2 in the histogram's range.")
                                 .arg(column_->stats.samples())
                                 .arg(column_->stats.inRange()));
  }
}

}  // namespace hhlab::ui
