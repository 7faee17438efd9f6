/*
 * Keeps each curve's points in its own list: Append only adds to the list and marks the curve
 * dirty, and Refresh copies each dirty list into its scatter series in a single replace and then
 * refits all three axes. Points on a curve added with rightAxis set the right axis's range, the
 * others set the left's, and every curve sets the bottom axis. ClearAll empties the lists and
 * refreshes at once, so the chart and Points agree afterwards.
 */
#include "ui/map_curve_chart.h"

#include <QChart>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "ui/axis_ticks.h"

namespace hhlab::ui {

namespace {

// A range that shows every value, with a margin, on round ticks, and never
// collapses: a flat curve gets a tenth of its value each way, or one unit
// at 0 (a function the map does not measure yet reads 0 everywhere).
void FitRange(QValueAxis* axis, double lo, double hi) {
  // Catches the untouched bounds (+inf, -inf) of an axis with no finite points, and NaN; that axis
  // then shows 0 to 1 plus the 5% pad, i.e. -0.05 to 1.05.
  if (!(lo <= hi)) {
    lo = 0;
    hi = 1;
  }
  // Flat when the span is negligible next to the magnitude: all values 5 give 4.5 to 5.5, all 0
  // give -1 to 1.
  if (hi - lo <= 1e-9 * std::max(std::abs(lo), std::abs(hi))) {
    const double mid = lo + (hi - lo) / 2, margin = mid != 0 ? std::abs(mid) * 0.1 : 1.0;
    lo = mid - margin;
    hi = mid + margin;
  } else {
    // A 5% margin each way: 0 to 10 becomes -0.5 to 10.5 before rounding.
    const double pad = (hi - lo) * 0.05;
    lo -= pad;
    hi += pad;
  }
  SetRoundedRange(axis, lo, hi);
}

}  // namespace

MapCurveChart::MapCurveChart(const QString& caption, const QString& bottomTitle, const QString& leftTitle,
                             const QString& rightTitle, QWidget* parent)
    : QChartView(parent) {
  setObjectName(caption);
  auto* chart = new QChart;
  bottom_ = NewTickedAxis(bottomTitle);
  left_ = NewTickedAxis(leftTitle);
  right_ = NewTickedAxis(rightTitle);
  chart->addAxis(bottom_, Qt::AlignBottom);
  chart->addAxis(left_, Qt::AlignLeft);
  chart->addAxis(right_, Qt::AlignRight);
  setChart(chart);
  setRenderHint(QPainter::Antialiasing);
}

void MapCurveChart::AddSeries(const QString& caption, const QColor& colour, bool rightAxis) {
  auto* series = new QScatterSeries;
  series->setName(caption);
  series->setColor(colour);
  series->setBorderColor(colour);
  series->setMarkerSize(6);
  chart()->addSeries(series);
  series->attachAxis(bottom_);
  series->attachAxis(rightAxis ? right_ : left_);
  curves_.push_back({caption, series, {}, rightAxis, false});
}

bool MapCurveChart::HasSeries(const QString& caption) const {
  return std::any_of(curves_.begin(), curves_.end(), [&](const Curve& c) { return c.caption == caption; });
}

void MapCurveChart::Append(const QString& caption, const std::vector<QPointF>& points) {
  for (Curve& c : curves_) {
    // Every curve with this caption gets the points, so a repeated caption fills each of its
    // curves.
    if (c.caption != caption) continue;
    for (const QPointF& p : points) c.points.append(p);
    c.dirty = true;
  }
}

void MapCurveChart::ClearAll() {
  for (Curve& c : curves_) {
    c.points.clear();
    c.dirty = true;
  }
  Refresh();
}

void MapCurveChart::Refresh() {
  bool any = false;
  for (Curve& c : curves_) {
    if (!c.dirty) continue;
    c.series->replace(c.points);  // one replace per refresh: appending point by point is quadratic
    c.dirty = false;
    any = true;
  }
  if (any) FitAxes();
}

QList<QPointF> MapCurveChart::Points(const QString& caption) const {
  for (const Curve& c : curves_)
    if (c.caption == caption) return c.points;
  // An unknown caption yields an empty list.
  return {};
}

void MapCurveChart::FitAxes() {
  double x0 = INFINITY, x1 = -INFINITY, l0 = INFINITY, l1 = -INFINITY, r0 = INFINITY, r1 = -INFINITY;
  for (const Curve& c : curves_) {
    for (const QPointF& p : c.points) {
      // A point with a non-finite coordinate is drawn but never sets a range.
      if (!std::isfinite(p.x()) || !std::isfinite(p.y())) continue;
      x0 = std::min(x0, p.x());
      x1 = std::max(x1, p.x());
      double& lo = c.right ? r0 : l0;
      double& hi = c.right ? r1 : l1;
      lo = std::min(lo, p.y());
      hi = std::max(hi, p.y());
    }
  }
  FitRange(bottom_, x0, x1);
  FitRange(left_, l0, l1);
  FitRange(right_, r0, r1);
}

}  // namespace hhlab::ui
