// The activation and inactivation window: the peak curves, the peak values,
// the traces of the last protocol and the two time-constant charts, the
// buttons of the computations with their save pop-ups, Stop and the outcome
// of the last computation. It only shows and asks: the computations are
// started by ActInactWindows.
#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class QLabel;
class QMenu;
class QPushButton;

namespace hhlab::ui {

class PointChart;

class ActInactWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ActInactWindow(QWidget* parent = nullptr);

  // By the library's chart name; nullptr for another chart.
  PointChart* Chart(const QString& name) const { return charts_.value(name); }
  QPushButton* Button(const QString& name) const;
  // The save pop-up of a computation button (by the button's name).
  QMenu* SaveMenu(const QString& button) const { return saveMenus_.value(button); }
  QLabel* Status() const { return status_; }
  // The legend counter of "MoveLegends" (0 at start, then 1, 2, 3, 4, 5, 1, ...)
  // and the corner a chart's legend box sits in: "lt", "lb", "rb" or "rt".
  int LegendCorner() const { return legendCorner_; }
  // Puts the chart's legend box in its corner, sized for the curves it lists
  // (a curve joins the legend with its first point).
  void PlaceLegend(const QString& chart);
  QString LegendCornerOf(const QString& chart) const;

  // While a computation runs nothing here starts another; Stop is live only
  // during this window's own peaks.
  void SetBusy(bool busy, bool ownPeaks);
  void ShowOutcome(const QString& text);

 signals:
  void PeaksRequested();
  void UnscaleRequested();
  void M3HRequested();
  void TausRequested();
  void ClearRequested();
  void StopRequested();
  // A save item chosen: the item's caption.
  void SaveRequested(const QString& item);
  void Shown();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Counter 1..4 puts every legend in the corner "lt", "lb", "rb", "rt";
  // otherwise each chart keeps its own corner.
  void MoveLegends();
  QPushButton* AddButton(const QString& name, const QString& caption, const QString& hint,
                         const QStringList& saveItems);

  QMap<QString, PointChart*> charts_;
  QMap<QString, QPushButton*> buttons_;
  QMap<QString, QMenu*> saveMenus_;
  QMap<QString, QString> ownCorners_;  // by chart
  QLabel* status_ = nullptr;
  int legendCorner_ = 0;
};

}  // namespace hhlab::ui
