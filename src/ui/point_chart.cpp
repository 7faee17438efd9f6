/*
 * Keeps each named curve's points in its own list and copies them into the drawn line series only
 * at Refresh; Append and Clear just mark the curve dirty in between. A series joins the chart at
 * the first Refresh that finds it dirty. Until then the destructor deletes it, since the chart
 * owns only series added to it. FitAxes recomputes both ranges from every stored point, starting
 * from zero and the initial maxima. Refresh calls FitAxes only when some curve changed and the
 * user has not zoomed or panned.
 */
#include "ui/point_chart.h"

#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "ui/axis_ticks.h"

namespace hhlab::ui {

namespace {
// Marker diameter, also given to FitMargins so that a marker on the plot's edge has room.
constexpr int kMarkerSize = 7;  // px
}

PointChart::PointChart(const QString& bottomTitle, const QString& leftTitle, double leftMax, QWidget* parent)
    : ChartView(parent), leftMax_(leftMax) {
  QChart* c = chart();
  c->setMargins(QMargins(2, 2, 2, 2));
  bottom_ = NewTickedAxis(bottomTitle);
  left_ = NewTickedAxis(leftTitle);
  c->addAxis(bottom_, Qt::AlignBottom);
  c->addAxis(left_, Qt::AlignLeft);
  // Both axes start at 0; the bottom one reaches 1 until SetBottomMax sets its end.
  SetRoundedRange(left_, 0, leftMax_);
  SetRoundedRange(bottom_, 0, bottomMax_);
  setRenderHint(QPainter::Antialiasing);
}

void PointChart::AddSeries(const QString& caption, const QColor& colour) {
  auto* s = new QLineSeries;
  s->setName(caption);
  s->setColor(colour);
  s->setPointsVisible(true);
  s->setMarkerSize(kMarkerSize);
  s->setPen(QPen(colour, 1.5));
  // The series joins the chart (and its legend) with its first point.
  curves_.push_back({caption, s, {}, false});
}

PointChart::~PointChart() {
  for (Curve& c : curves_)
    if (!c.series->chart()) delete c.series;  // never joined the chart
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
  // An unknown caption or an empty batch changes nothing, so the curve is not marked dirty.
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

// Unlike Clear, this empties the drawn series at once and refits the axes without waiting for
// Refresh.
void PointChart::ClearAll() {
  for (Curve& c : curves_) {
    c.points.clear();
    c.series->clear();
    c.dirty = false;
  }
  FitAxes();
}

void PointChart::SetBottomMax(double max) {
  // A zero, negative, NaN or infinite maximum falls back to 1, so the range is never empty:
  // SetBottomMax(0) gives 0..1.
  bottomMax_ = max > 0 && std::isfinite(max) ? max : 1;
  FitAxes();
}

void PointChart::Refresh() {
  bool changed = false;
  for (Curve& c : curves_) {
    if (!c.dirty) continue;
    if (!c.series->chart()) {
      chart()->addSeries(c.series);
      c.series->attachAxis(bottom_);
      c.series->attachAxis(left_);
    }
    c.series->replace(c.points);  // one redraw per refresh, not one per point
    c.dirty = false;
    changed = true;
  }
  // While the user's zoom or pan holds, new points are drawn but the axes stay put.
  if (changed && !UserView()) FitAxes();
  FitMargins(kMarkerSize);
}

std::vector<ChartView::ExportedSeries> PointChart::ExportedData() const {
  std::vector<ExportedSeries> out;
  // The left axis title is the unit of every exported series: caption "Spikes " under title "Hz"
  // exports as "Spikes [Hz]".
  const QString unit = left_->titleText();
  for (const Curve& c : curves_)
    if (c.series->isVisible() && !c.points.isEmpty())
      out.push_back({c.caption.trimmed() + (unit.isEmpty() ? QString() : " [" + unit + "]"), c.points});
  return out;
}

void PointChart::FitAxes() {
  // The left axis keeps its initial maximum until a point lies above it.
  double top = leftMax_, bottom = 0, right = bottomMax_, leftEnd = 0;
  // Points with a non-finite coordinate are skipped, and both ranges always include 0 because
  // bottom and leftEnd start there.
  for (const Curve& c : curves_)
    for (const QPointF& p : c.points) {
      if (std::isfinite(p.y())) top = std::max(top, p.y()), bottom = std::min(bottom, p.y());
      if (std::isfinite(p.x())) right = std::max(right, p.x()), leftEnd = std::min(leftEnd, p.x());
    }
  // An end the points push out goes on to the next round tick: a point on
  // the plot's edge would be cut in half, and so would the label of a tick
  // just inside it.
  auto widen = [](double lo, double hi, bool lowGrown, bool highGrown) {
    // Only an end that points pushed out is rounded, so an untouched initial maximum stays exact;
    // if NiceStep(2.3) gives 2, a top of 23 over 0 becomes 24.
    const double step = NiceStep((hi - lo) / 10);
    if (step > 0 && lowGrown) lo = std::floor(lo / step) * step;
    if (step > 0 && highGrown) hi = std::ceil(hi / step) * step;
    return std::pair(lo, hi);
  };
  const auto [yLo, yHi] = widen(bottom, top, bottom < 0, top > leftMax_);
  const auto [xLo, xHi] = widen(leftEnd, right, leftEnd < 0, right > bottomMax_);
  SetRoundedRange(left_, yLo, yHi);
  SetRoundedRange(bottom_, xLo, xHi);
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
  // Any name other than "bottom" means the left axis.
  return axis == "bottom" ? bottom_->titleText() : left_->titleText();
}

QPair<double, double> PointChart::AxisRange(const QString& axis) const {
  const QValueAxis* a = axis == "bottom" ? bottom_ : left_;
  return {a->min(), a->max()};
}

}  // namespace hhlab::ui
