// A chart of curves along u with a left and a right vertical axis: the
// functions F (left) and G (right) of a map, or its peak and minimum
// voltages (left) and convolution (right). Each axis grows to hold its
// curves' points; a map adds one point per grid point, so curves stay short.
#pragma once

#include <QChartView>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <vector>

class QScatterSeries;
class QValueAxis;

namespace hhlab::ui {

class MapCurveChart : public QChartView {
  Q_OBJECT

 public:
  MapCurveChart(const QString& caption, const QString& bottomTitle, const QString& leftTitle,
                const QString& rightTitle, QWidget* parent = nullptr);

  void AddSeries(const QString& caption, const QColor& colour, bool rightAxis);
  bool HasSeries(const QString& caption) const;
  void Append(const QString& caption, const std::vector<QPointF>& points);
  void ClearAll();
  // Shows the points added since the last call.
  void Refresh();

  QList<QPointF> Points(const QString& caption) const;

 private:
  struct Curve {
    QString caption;
    QScatterSeries* series = nullptr;
    QList<QPointF> points;
    bool right = false;
    bool dirty = false;
  };
  void FitAxes();

  std::vector<Curve> curves_;
  QValueAxis *bottom_ = nullptr, *left_ = nullptr, *right_ = nullptr;
};

}  // namespace hhlab::ui
