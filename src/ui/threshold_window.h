// "Form3: Threshold for refractory neuron": the fields of the threshold
// analysis, Start, Stop and Clear, the time course of the current in progress
// and the per-current curves Th(tAP), Th(Iind), dV/dt(Iind) and Th(dV/dt).
#pragma once

#include <QString>
#include <QWidget>
#include <string_view>

#include "analyses/threshold_analysis.h"
#include "ui/analysis_status.h"

class QCheckBox;
class QFormLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace hhlab::ui {

class NumberField;
class PointChart;
class RunChart;

class ThresholdWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ThresholdWindow(QWidget* parent = nullptr);

  // The fields as the analysis reads them.
  const ThresholdSettings& Fields() const { return fields_; }
  NumberField* Field(const QString& name) const;
  QCheckBox* NoNoiseBox() const { return noNoise_; }
  QPushButton* Button(const QString& caption) const;
  QLabel* Status() const { return status_.line; }
  QProgressBar* ProgressBar() const { return status_.bar; }
  // The chart that shows `chart` (one of the kThr...Chart names but
  // kThrTapChart), or null.
  RunChart* Chart(std::string_view chart) const;
  // Th(tAP): tAP falls as the current grows, so its points are joined in
  // the order they come rather than split where x runs back.
  PointChart* TapChart() const { return tap_; }

  void SetBusy(bool busy, bool ownAnalysis);
  void ShowProgress(double fraction);
  void ShowOutcome(const QString& text);
  void ClearCharts();

 signals:
  void StartRequested();
  void StopRequested();

 private:
  NumberField* AddField(QFormLayout* form, const QString& caption, const QString& name, double value,
                        int decimals, double increment, double ThresholdSettings::*setting);

  ThresholdSettings fields_;
  QCheckBox* noNoise_ = nullptr;
  AnalysisStatus status_;
  PointChart* tap_ = nullptr;
  RunChart *time_ = nullptr, *iind_ = nullptr, *rate_ = nullptr, *rateTh_ = nullptr;
};

}  // namespace hhlab::ui
