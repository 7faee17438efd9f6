// The bubble chart of a (u, s) map: one filled circle per grid point, its
// colour from the map palette by the point's firing rate, all of one radius
// in the units of the vertical axis. Qt Charts cannot size scatter markers
// per point reliably, so the circles are drawn by an item of the chart's own
// at the positions the chart maps the points to. The same chart renders to
// an image without a window (the map's picture export).
#pragma once

#include <QChartView>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <vector>

#include "analyses/us_map.h"

class QScatterSeries;
class QValueAxis;

namespace hhlab::ui {

class BubbleLayer;

class BubbleChart : public QChartView {
  Q_OBJECT

 public:
  explicit BubbleChart(QWidget* parent = nullptr);

  // The plane of the map m (u from u_min to u_max, s from s_min to s_max)
  // and its bubbles' radius; clears the bubbles.
  void SetPlane(const USMapSettings& m);
  // The plane from (uMin, sMin) to (uMax, sMax), u in muA/cm^2, and the
  // bubbles' radius in s units; clears the bubbles.
  void SetPlane(double uMin, double uMax, double sMin, double sMax, double radius);
  // Bubbles of a palette colour at the given centres.
  void Add(int colour, const std::vector<QPointF>& centres);
  void Clear();
  // Shows the bubbles added since the last call.
  void Refresh();

  int BubbleCount() const { return static_cast<int>(bubbles_.size()); }
  // Colour of a palette index (24-bit BGR of the palette turned into RGB).
  static QColor PaletteColour(int colour);
  // The chart as drawn at its present size; it needs no window or display
  // (a chart that was never shown is laid out at its size first).
  QImage Picture();

 signals:
  // A double click on the chart: the map windows draw the other function.
  void DoubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  struct Bubble {
    QPointF centre;
    int colour;
  };
  friend class BubbleLayer;
  std::vector<Bubble> bubbles_;
  double radius_ = 0;
  QScatterSeries* anchor_ = nullptr;  // maps plane points to pixels; draws nothing
  QValueAxis *u_ = nullptr, *s_ = nullptr;
  BubbleLayer* layer_ = nullptr;
};

}  // namespace hhlab::ui
