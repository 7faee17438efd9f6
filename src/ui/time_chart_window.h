// "Form10": the time chart of the variable chosen in "Var to write", drawn
// while a run writes or draws that variable. It hides itself when closed or
// when the user turns to another window; the next point shows it again with
// a new curve.
#pragma once

#include <QWidget>
#include <vector>

namespace hhlab::ui {

class RunChart;

class TimeChartWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TimeChartWindow(QWidget* parent = nullptr);

  // Points (t in ms, value); a hidden window is shown first, with its curve emptied.
  void AddPoints(const std::vector<QPointF>& points);
  void Clear();
  // The variable the curve shows, named on its axis and in the title.
  void SetVariable(const QString& name, const QString& unit);
  void Refresh();
  RunChart* chart() const { return chart_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  RunChart* chart_;
};

}  // namespace hhlab::ui
