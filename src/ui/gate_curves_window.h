// "Form12: Drawing m_inf(V), h_inf(V)": the fast sodium gates of the model at
// rest over voltage (upper chart) and their time constants (lower chart, ms),
// with a Redraw button. It only shows: ActInactWindows computes the curves.
#pragma once

#include <QWidget>

class QPushButton;

namespace hhlab::ui {

class PointChart;

class GateCurvesWindow : public QWidget {
  Q_OBJECT

 public:
  explicit GateCurvesWindow(QWidget* parent = nullptr);
  PointChart* Gates() const { return gates_; }
  PointChart* Taus() const { return taus_; }
  QPushButton* Redraw() const { return redraw_; }

 signals:
  void RedrawRequested();

 private:
  PointChart *gates_, *taus_;
  QPushButton* redraw_;
};

}  // namespace hhlab::ui
