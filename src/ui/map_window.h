// The window of the firing-rate map on the (u, s) plane: the grid, the run
// length and spike limit of a point, the noise of the input, the voltage
// levels of the spike measurement, the two Plot buttons, Stop and Clear, the
// bubble chart of the plane and the charts of F, G and the voltages along u.
// Its fields write the map's settings (and the measurement levels into the
// session) as they are edited; the map itself runs as the main window's job.
#pragma once

#include <QString>
#include <QWidget>

#include "analyses/us_map.h"
#include "core/session.h"
#include "ui/analysis_status.h"

class QButtonGroup;
class QCheckBox;
class QFormLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace hhlab::ui {

class BubbleChart;
class MapCurveChart;
class NumberField;

class MapWindow : public QWidget {
  Q_OBJECT

 public:
  MapWindow(Session& s, QWidget* parent = nullptr);

  // The fields' values, F and G left as they are.
  const USMapSettings& Settings() const { return settings_; }

  BubbleChart* Bubbles() const { return bubbles_; }
  MapCurveChart* FG() const { return fg_; }
  MapCurveChart* Voltages() const { return voltages_; }
  NumberField* Field(const QString& name) const;
  QPushButton* Button(const QString& caption) const;
  QCheckBox* ShowCheck() const { return show_; }
  QButtonGroup* Noise() const { return noise_; }
  QLabel* Status() const { return status_.line; }
  QProgressBar* ProgressBar() const { return status_.bar; }

  // A column of further choices beside the fields (the functions F and G).
  void AddChoices(QWidget* first, QWidget* second);
  // Empties the charts and sets the bubble chart to the plane of `m`.
  void PrepareCharts(const USMapSettings& m);
  void ClearCharts();
  void SetBusy(bool busy, bool ownMap);
  void ShowProgress(double fraction);
  void ShowOutcome(const QString& text);
  // Writes the bubble chart to a picture file (its format by the suffix);
  // false when it cannot be written.
  bool ExportPicture(const QString& path);

 signals:
  void StartRequested(hhlab::MapMode mode);
  void StopRequested();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  NumberField* AddField(QFormLayout* form, const QString& caption, const QString& name, int decimals,
                        double increment, double value);
  void ShowSettings();

  Session& session_;
  USMapSettings settings_;
  BubbleChart* bubbles_;
  MapCurveChart* fg_;
  MapCurveChart* voltages_;
  QCheckBox* show_;
  QButtonGroup* noise_;
  AnalysisStatus status_;
  QVBoxLayout* choices_;
};

}  // namespace hhlab::ui
