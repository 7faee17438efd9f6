// What every chart of the workbench lets its user do, whatever it draws:
// zoom into a rectangle dragged with the left button or with the wheel
// (around the cursor), pan by dragging with the middle button or with Ctrl
// held, and go back to the data's own ranges ("Fit", a double click on the
// background, or the context menu). The value nearest the cursor is read out
// beside it. The context menu saves the picture (PNG, SVG), the curves shown
// (CSV) and copies the picture to the clipboard.
//
// A chart that the user has zoomed or panned keeps that view while new points
// arrive; the derived chart autoscales again after FitToData.
#pragma once

#include <QChartView>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <vector>

class QGraphicsEllipseItem;
class QGraphicsSimpleTextItem;
class QRubberBand;
class QToolButton;
class QValueAxis;

namespace hhlab::ui {

class ChartView : public QChartView {
  Q_OBJECT

 public:
  explicit ChartView(QWidget* parent = nullptr);
  ~ChartView() override;

  // True while the user's zoom or pan holds the axes.
  bool UserView() const { return userView_; }
  // Zooms every axis by `factor` (< 1 zooms in) around a point of the view.
  void ZoomBy(double factor, QPointF around);
  // Shows the part of the plot inside a rectangle of the view.
  void ZoomToRect(const QRectF& rect);
  // Moves the picture by `pixels` (the data under the cursor follows it).
  void PanBy(QPointF pixels);
  // Back to the ranges the data asks for.
  void FitToData();

  // The cursor readout for a point of the view: the nearest shown point of
  // the visible curves within a few pixels, "caption: x unit, y unit"; empty
  // when no point is that near.
  QString ReadoutAt(QPointF viewPos);
  QString Readout() const;

  // The picture as drawn, without the cursor readout.
  QImage Picture();
  // The files of the context menu; an Error when a file cannot be written.
  void SavePng(const QString& path);
  void SaveSvg(const QString& path);
  // One row per point of the visible curves, every point they hold (not
  // only those the thinning draws): series,x,y.
  void SaveCsv(const QString& path);
  void CopyPicture();

 signals:
  // The user's zoom, pan or reset changed the axes.
  void ViewChanged();

 protected:
  struct ExportedSeries {
    QString caption;  // with the unit of its value axis
    QList<QPointF> points;
  };
  // Every point of the curves shown, for the CSV file.
  virtual std::vector<ExportedSeries> ExportedData() const = 0;
  // Sets the axes to the data's ranges (called when the user's view ends).
  virtual void AutoRange() = 0;
  // The axes moved under the user's hand; a thinned curve is rebuilt.
  virtual void OnViewChanged() {}

  // Widens the chart's margins for what reaches beyond the plot: half of a
  // tick label at the top and right ends of the axes, where no legend or
  // right axis leaves room for it, and half of a point marker (px) drawn on
  // the plot's edge. Without it they are cut off.
  void FitMargins(int markerSize = 0);

  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  enum class Drag { None, Zoom, Pan };
  struct Nearest {
    QString caption, xUnit, yUnit;
    QPointF value, pos;  // data, view pixels
    double distance = -1;
  };
  Nearest NearestPoint(QPointF viewPos) const;
  // Gives every value axis the values now under a span of the plot in
  // chart coordinates: [x0, x1] across, [yBottom, yTop] upward.
  void ShowSpans(double x0, double x1, double yBottom, double yTop);
  QPointF ToChart(QPointF viewPos) const;
  void EnterUserView();
  // Ends a zoom or pan drag, its band hidden.
  void EndDrag();
  void HideReadout();
  void AskFile(const QString& title, const QString& filter, const QString& suffix,
               void (ChartView::*save)(const QString&));
  void PlaceFitButton();

  bool userView_ = false;
  Drag drag_ = Drag::None;
  QPoint dragStart_, dragLast_;
  QRubberBand* band_ = nullptr;
  QToolButton* fitButton_ = nullptr;
  QGraphicsSimpleTextItem* readout_ = nullptr;
  QGraphicsEllipseItem* marker_ = nullptr;
};

}  // namespace hhlab::ui
