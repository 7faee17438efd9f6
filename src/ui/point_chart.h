// The chart of a sweep window: a few named series of points drawn as filled
// circles joined by lines, over a bottom axis whose range the window sets
// and a left axis that starts at a given maximum and grows to hold every
// point. A sweep adds one point per trial, so the series stay short. Zoom,
// pan, readout and export come from ChartView.
#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <vector>

#include "ui/chart_view.h"

class QLineSeries;
class QValueAxis;

namespace hhlab::ui {

class PointChart : public ChartView {
  Q_OBJECT

 public:
  PointChart(const QString& bottomTitle, const QString& leftTitle, double leftMax, QWidget* parent = nullptr);
  ~PointChart() override;

  void AddSeries(const QString& caption, const QColor& colour);
  bool HasSeries(const QString& caption) const;
  void Append(const QString& caption, const std::vector<QPointF>& points);
  // Empties one series (drawn empty at the next Refresh), or all of them at once.
  void Clear(const QString& caption);
  void ClearAll();
  void SetBottomMax(double max);
  // Shows the points added since the last call.
  void Refresh();

  int PointCount(const QString& caption) const;
  QList<QPointF> Points(const QString& caption) const;
  QString AxisTitle(const QString& axis) const;
  QPair<double, double> AxisRange(const QString& axis) const;

 protected:
  std::vector<ExportedSeries> ExportedData() const override;
  void AutoRange() override { FitAxes(); }

 private:
  struct Curve {
    QString caption;
    QLineSeries* series = nullptr;
    QList<QPointF> points;
    bool dirty = false;
  };
  const Curve* Find(const QString& caption) const;
  Curve* Find(const QString& caption);
  void FitAxes();

  std::vector<Curve> curves_;
  QValueAxis *bottom_ = nullptr, *left_ = nullptr;
  double leftMax_;
  double bottomMax_ = 1;
};

}  // namespace hhlab::ui
