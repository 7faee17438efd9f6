// What the two current-sweep windows share: the range fields (written into
// the session's settings as they are edited and put back to their defaults
// whenever the window is shown), the trial length t_end, Start, Stop and
// Clear, the progress of a running sweep, its outcome, and the chart.
#pragma once

#include <QString>
#include <QWidget>

#include "core/session.h"
#include "ui/analysis_status.h"

class QFormLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace hhlab::ui {

class NumberField;
class PointChart;

class CurrentSweepWindow : public QWidget {
  Q_OBJECT

 public:
  PointChart* Chart() const { return chart_; }
  NumberField* Field(const QString& name) const;
  QPushButton* Button(const QString& caption) const;
  QLabel* Status() const { return status_.line; }
  QProgressBar* ProgressBar() const { return status_.bar; }

  // While a computation runs nothing here starts another or changes the
  // session; Stop is live only during this window's own sweep.
  void SetBusy(bool busy, bool ownSweep);
  void ShowProgress(double fraction);
  void ShowOutcome(const QString& text);
  // The t_end field from the session (ms).
  void RefreshTEnd();

 signals:
  void StartRequested();
  void StopRequested();
  void TEndChanged();

 protected:
  CurrentSweepWindow(Session& s, const QString& name, const QString& title, PointChart* chart,
                     double Settings::*maxSetting, double Settings::*stepSetting, double maxDefault,
                     double stepDefault, QWidget* parent);
  // Room for the window's own texts and controls, above the buttons.
  QVBoxLayout* Extras() const { return extras_; }
  void showEvent(QShowEvent* event) override;
  Session& session_;

 private:
  NumberField* AddField(const QString& caption, const QString& name, int decimals, double increment);
  void ApplyDefaults();

  PointChart* chart_;
  QFormLayout* form_;
  QVBoxLayout* extras_;
  AnalysisStatus status_;
  double Settings::*maxSetting_;
  double Settings::*stepSetting_;
  double maxDefault_, stepDefault_;
};

}  // namespace hhlab::ui
