// "Form13: Statistics": the histogram range and intervals, the largest lag
// of the autocorrelation, the mean, dispersion and correlation time, the
// histogram and the autocorrelation of a signal. The signal is a column of a
// file chosen here (a recording, an hhlab output); the window shows what the
// core's accumulator holds and computes nothing itself.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "analyses/signal_statistics.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace hhlab::ui {

class NumberField;
class RunChart;

class StatisticsWindow : public QWidget {
  Q_OBJECT

 public:
  explicit StatisticsWindow(QWidget* parent = nullptr);

  // The window's fields; any change marks the shown statistics as out of date.
  const StatisticsSettings& Fields() const { return fields_; }
  NumberField* Field(const QString& name) const;
  QLineEdit* FileEdit() const { return file_; }
  QPushButton* Button(const QString& caption) const;
  QLabel* Label(const QString& name) const;
  RunChart* Histogram() const { return histogram_; }
  RunChart* Autocorrelation() const { return correlation_; }
  // The column and time step (s) chosen for a file.
  int Column() const;
  double Dt() const;

  // Shows an accumulator's statistics; dt (s) puts the lags in ms, tau_ms
  // the correlation time (none: "-").
  void Show(const SignalStatistics& st, double dt, std::optional<double> tau_ms);
  // Back to no statistics (the labels' captions, empty charts).
  void Reset();
  void SetBusy(bool busy);
  void ShowOutcome(const QString& text);

 signals:
  void ComputeRequested();

 private:
  NumberField* AddField(QFormLayout* form, const QString& caption, const QString& name, double value,
                        int decimals, double increment);

  StatisticsSettings fields_;
  QLineEdit* file_ = nullptr;
  QLabel *mean_ = nullptr, *dispersion_ = nullptr, *tau_ = nullptr, *status_ = nullptr;
  RunChart *histogram_ = nullptr, *correlation_ = nullptr;
};

}  // namespace hhlab::ui
