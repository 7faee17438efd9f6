/*
 * Draws a (u, s) map as a chart whose circles are painted by BubbleLayer, a graphics item placed
 * in the chart above its series, rather than by Qt's scatter markers. An invisible scatter series
 * attached to both axes gives the layer the chart's mapping from plane values to pixels, so the
 * circles follow every change of axis range or plot area. SetPlane sets the axes and the radius
 * and empties the bubbles. Add only stores centres: nothing is repainted until Refresh, Clear or
 * Picture tells the layer to redo its geometry.
 */
#include "ui/bubble_chart.h"

#include <QChart>
#include <QGraphicsItem>
#include <QMouseEvent>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>
#include <cmath>

#include "ui/axis_ticks.h"

namespace hhlab::ui {

// Draws the chart's bubbles over its plot area.
class BubbleLayer : public QGraphicsItem {
 public:
  // Parented to the chart, so it lives in the chart's coordinates and is deleted with it; z 10
  // keeps the circles above the series.
  BubbleLayer(BubbleChart& owner, QChart* chart) : QGraphicsItem(chart), owner_(owner), chart_(chart) {
    setZValue(10);
  }
  QRectF boundingRect() const override { return chart_->plotArea(); }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
    if (owner_.bubbles_.empty()) return;
    painter->save();
    painter->setClipRect(chart_->plotArea());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // The radius is in s units, so it becomes pixels as the vertical distance between the mapped
    // points (0, 0) and (0, radius), never less than one pixel so a tiny radius still shows.
    const QPointF origin = chart_->mapToPosition(QPointF(0, 0), owner_.anchor_);
    const QPointF up = chart_->mapToPosition(QPointF(0, owner_.radius_), owner_.anchor_);
    const double r = std::max(1.0, std::abs(up.y() - origin.y()));
    for (const BubbleChart::Bubble& b : owner_.bubbles_) {
      painter->setBrush(BubbleChart::PaletteColour(b.colour));
      painter->drawEllipse(chart_->mapToPosition(b.centre, owner_.anchor_), r, r);
    }
    painter->restore();
  }
  // The bounding rectangle follows the plot area, so the scene must be told before the geometry
  // changes, and only then is the item repainted.
  void Changed() {
    prepareGeometryChange();
    update();
  }

 private:
  BubbleChart& owner_;
  QChart* chart_;
};

BubbleChart::BubbleChart(QWidget* parent) : QChartView(parent) {
  setObjectName("Field");
  auto* chart = new QChart;
  chart->legend()->hide();
  anchor_ = new QScatterSeries;
  anchor_->setName("Field");
  anchor_->setMarkerSize(0);
  anchor_->setPen(Qt::NoPen);
  anchor_->setBrush(Qt::NoBrush);
  chart->addSeries(anchor_);
  u_ = NewTickedAxis("u, muA/cm^2");
  s_ = NewTickedAxis("s, mS/cm^2");
  chart->addAxis(u_, Qt::AlignBottom);
  chart->addAxis(s_, Qt::AlignLeft);
  anchor_->attachAxis(u_);
  anchor_->attachAxis(s_);
  setChart(chart);
  setRenderHint(QPainter::Antialiasing);
  layer_ = new BubbleLayer(*this, chart);
  // A resize or a new axis range moves the plot area, and the layer's geometry must move with it.
  connect(chart, &QChart::plotAreaChanged, this, [this] { layer_->Changed(); });
  SetPlane(USMapSettings{});
}

void BubbleChart::SetPlane(const USMapSettings& m) {
  SetPlane(m.u_min, m.u_max, m.s_min, m.s_max, MapBubbleOf(m, 0, 0).radius);
}

void BubbleChart::SetPlane(double uMin, double uMax, double sMin, double sMax, double radius) {
  // A bubble at the edge shows whole.
  const double du = std::abs(uMax - uMin) * 0.03, ds = std::abs(sMax - sMin) * 0.03 + radius;
  // Example: u from 0 to 10 gets 0.3 on each side, and the range -0.3 to 10.3 is ticked every
  // NiceStep(10.6 / 5) = 2.
  SetRoundedRange(u_, std::min(uMin, uMax) - du, std::max(uMin, uMax) + du);
  SetRoundedRange(s_, std::min(sMin, sMax) - ds, std::max(sMin, sMax) + ds);
  radius_ = radius;
  Clear();
}

// Only stores the centres; nothing shows until Refresh is called.
void BubbleChart::Add(int colour, const std::vector<QPointF>& centres) {
  for (const QPointF& c : centres) bubbles_.push_back({c, colour});
}

void BubbleChart::Clear() {
  bubbles_.clear();
  layer_->Changed();
}

void BubbleChart::Refresh() { layer_->Changed(); }

void BubbleChart::mouseDoubleClickEvent(QMouseEvent* event) {
  QChartView::mouseDoubleClickEvent(event);
  emit DoubleClicked();
}

QColor BubbleChart::PaletteColour(int colour) {
  // A negative palette value draws grey; otherwise the low byte becomes red and the third byte
  // blue, so 0x0000FF is pure red.
  const int32_t bgr = BubblePaletteBGR(colour);
  if (bgr < 0) return Qt::gray;
  return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
}

QImage BubbleChart::Picture() {
  // Brings the layer to the present plot area before the grab, for a chart that was never shown.
  layer_->Changed();
  return grab().toImage();
}

}  // namespace hhlab::ui
