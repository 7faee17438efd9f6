#include "ui/map_curve_chart.h"

#include <QChart>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace hhlab::ui {

namespace {

// A range that shows every value, with a margin, and never collapses.
void FitRange(QValueAxis* axis, double lo, double hi) {
  if (!(lo <= hi)) {
    lo = 0;
    hi = 1;
  }
  const double pad = hi > lo ? (hi - lo) * 0.05 : std::max(std::abs(hi) * 0.1, 1e-9);
  axis->setRange(lo - pad, hi + pad);
}

}  // namespace

MapCurveChart::MapCurveChart(const QString& caption, const QString& bottomTitle, const QString& leftTitle,
                             const QString& rightTitle, QWidget* parent)
    : QChartView(parent) {
  setObjectName(caption);
  auto* chart = new QChart;
  bottom_ = new QValueAxis;
  bottom_->setTitleText(bottomTitle);
  left_ = new QValueAxis;
  left_->setTitleText(leftTitle);
  right_ = new QValueAxis;
  right_->setTitleText(rightTitle);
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
  return {};
}

void MapCurveChart::FitAxes() {
  double x0 = INFINITY, x1 = -INFINITY, l0 = INFINITY, l1 = -INFINITY, r0 = INFINITY, r1 = -INFINITY;
  for (const Curve& c : curves_) {
    for (const QPointF& p : c.points) {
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
