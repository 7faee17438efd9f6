#include "ui/point_chart.h"

#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace hhlab::ui {

PointChart::PointChart(const QString& bottomTitle, const QString& leftTitle, double leftMax, QWidget* parent)
    : QChartView(new QChart, parent), leftMax_(leftMax) {
  QChart* c = chart();
  c->setMargins(QMargins(2, 2, 2, 2));
  bottom_ = new QValueAxis;
  left_ = new QValueAxis;
  bottom_->setTitleText(bottomTitle);
  left_->setTitleText(leftTitle);
  for (QValueAxis* a : {bottom_, left_}) a->setLabelFormat("%g");
  c->addAxis(bottom_, Qt::AlignBottom);
  c->addAxis(left_, Qt::AlignLeft);
  left_->setRange(0, leftMax_);
  bottom_->setRange(0, bottomMax_);
  setRenderHint(QPainter::Antialiasing);
}

void PointChart::AddSeries(const QString& caption, const QColor& colour) {
  auto* s = new QLineSeries;
  s->setName(caption);
  s->setColor(colour);
  s->setPointsVisible(true);
  s->setMarkerSize(7);
  s->setPen(QPen(colour, 1.5));
  chart()->addSeries(s);
  s->attachAxis(bottom_);
  s->attachAxis(left_);
  curves_.push_back({caption, s, {}, false});
}

const PointChart::Curve* PointChart::Find(const QString& caption) const {
  for (const Curve& c : curves_)
    if (c.caption == caption) return &c;
  return nullptr;
}

PointChart::Curve* PointChart::Find(const QString& caption) {
  for (Curve& c : curves_)
    if (c.caption == caption) return &c;
  return nullptr;
}

bool PointChart::HasSeries(const QString& caption) const { return Find(caption) != nullptr; }

void PointChart::Append(const QString& caption, const std::vector<QPointF>& points) {
  Curve* c = Find(caption);
  if (!c || points.empty()) return;
  for (const QPointF& p : points) c->points.append(p);
  c->dirty = true;
}

void PointChart::Clear(const QString& caption) {
  Curve* c = Find(caption);
  if (!c) return;
  c->points.clear();
  c->dirty = true;  // the next Refresh empties the drawn series and fits the axes
}

void PointChart::ClearAll() {
  for (Curve& c : curves_) {
    c.points.clear();
    c.series->clear();
    c.dirty = false;
  }
  FitAxes();
}

void PointChart::SetBottomMax(double max) {
  bottomMax_ = max > 0 && std::isfinite(max) ? max : 1;
  FitAxes();
}

void PointChart::Refresh() {
  bool changed = false;
  for (Curve& c : curves_) {
    if (!c.dirty) continue;
    c.series->replace(c.points);  // one redraw per refresh, not one per point
    c.dirty = false;
    changed = true;
  }
  if (changed) FitAxes();
}

void PointChart::FitAxes() {
  // The left axis keeps its initial maximum until a point lies above it.
  double top = leftMax_, bottom = 0, right = bottomMax_, leftEnd = 0;
  for (const Curve& c : curves_)
    for (const QPointF& p : c.points) {
      if (std::isfinite(p.y())) top = std::max(top, p.y()), bottom = std::min(bottom, p.y());
      if (std::isfinite(p.x())) right = std::max(right, p.x()), leftEnd = std::min(leftEnd, p.x());
    }
  left_->setRange(bottom, top);
  bottom_->setRange(leftEnd, right);
}

int PointChart::PointCount(const QString& caption) const {
  const Curve* c = Find(caption);
  return c ? static_cast<int>(c->points.size()) : 0;
}

QList<QPointF> PointChart::Points(const QString& caption) const {
  const Curve* c = Find(caption);
  return c ? c->points : QList<QPointF>();
}

QString PointChart::AxisTitle(const QString& axis) const {
  return axis == "bottom" ? bottom_->titleText() : left_->titleText();
}

QPair<double, double> PointChart::AxisRange(const QString& axis) const {
  const QValueAxis* a = axis == "bottom" ? bottom_ : left_;
  return {a->min(), a->max()};
}

}  // namespace hhlab::ui
