// A chart of the main window: named curves on a left and optionally a right
// value axis over a time axis. The chart keeps every point it is given and
// shows a thinned copy (DecimateMinMax), rebuilt only for curves that changed
// since the last Refresh. A curve whose x runs backwards (a run overlaid on
// the previous one with "NoCleaning") continues in a new segment instead of
// drawing a line back to the start. Zoom, pan, readout and export come from
// ChartView; while the user's view holds, the thinning covers only the part
// shown, so a zoom into a spike shows every point of it.
#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "ui/chart_view.h"

class QLineSeries;
class QValueAxis;

namespace hhlab::ui {

class RunChart : public ChartView {
  Q_OBJECT

 public:
  enum class Side { Left, Right };

  explicit RunChart(const QString& bottomTitle, const QString& leftTitle, QWidget* parent = nullptr);
  ~RunChart() override;

  // A curve with its legend caption; curves on the right need AddRightAxis first.
  void AddSeries(const QString& caption, const QColor& colour, Side side = Side::Left);
  void AddRightAxis(const QString& title);

  bool HasSeries(const QString& caption) const;
  void Append(const QString& caption, const std::vector<QPointF>& points);
  void Clear(const QString& caption);
  void ClearAll();
  // A curve that is not active is hidden and left out of the legend (so is
  // one that has never had a point).
  void SetActive(const QString& caption, bool active);

  // Axis "bottom", "left" or "right": a fixed range (min <= max) and a title
  // (an empty title keeps the present one).
  void SetAxis(const QString& axis, double min, double max, const QString& title);
  // Left axis range fixed once and for all (the gate charts hold 0..1).
  void FixLeftRange(double min, double max);

  // Rebuilds the shown copy of every curve that changed, then the axis
  // ranges; a hidden chart does so when it is shown.
  void Refresh();

  // For tests and the drawing of the legend.
  int PointCount(const QString& caption) const;
  QList<QPointF> Points(const QString& caption) const;
  int ShownPointCount(const QString& caption) const;
  bool IsCurveVisible(const QString& caption) const;
  QString AxisTitle(const QString& axis) const;
  QPair<double, double> AxisRange(const QString& axis) const;
  QStringList Captions() const;

 signals:
  void CurveHidden(const QString& caption);

 protected:
  std::vector<ExportedSeries> ExportedData() const override;
  void AutoRange() override;
  void OnViewChanged() override;
  void showEvent(QShowEvent* event) override;

 private:
  struct Segment {
    QLineSeries* series = nullptr;
    QList<QPointF> points;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;  // extent of `points`
    bool dirty = false;  // the shown copy is out of date
  };
  struct Curve {
    QString caption;
    QColor colour;
    Side side = Side::Left;
    std::vector<Segment> segments;  // at least one
    bool active = true;
    bool userHidden = false;
  };
  struct AxisState {
    QValueAxis* axis = nullptr;
    bool fixed = false;
    double min = 0, max = 1;
  };
  // The range and tick interval an axis is to get.
  struct AxisTarget {
    QValueAxis* axis = nullptr;  // none: leave the axis as it is
    double lo = 0, hi = 0, step = 0;
  };

  Curve* Find(const QString& caption);
  const Curve* Find(const QString& caption) const;
  QLineSeries* NewSeries(Curve& c, bool inLegend);
  void ApplyVisibility(Curve& c);
  static bool HasPoints(const Curve& c);
  void ConnectMarkers(QLineSeries* s, const QString& caption, bool inLegend);
  void Attach(Curve& c, QLineSeries* s, bool inLegend);
  void DropExtraSegments(Curve& c);
  AxisState* AxisNamed(const QString& axis);
  const AxisState* AxisNamed(const QString& axis) const;
  std::array<AxisTarget, 3> AxisTargets() const;
  static AxisTarget Target(const AxisState& a, double lo, double hi, bool pad);
  static void Apply(const AxisTarget& t);

  std::vector<std::unique_ptr<Curve>> curves_;
  AxisState bottom_, left_, right_;
  bool dirty_ = false;
};

}  // namespace hhlab::ui
