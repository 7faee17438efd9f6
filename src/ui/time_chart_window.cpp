/*
 * Shows a single red curve against time in its own window. AddPoints opens a hidden window with an
 * emptied curve, and changeEvent hides the window once it loses activation, so the next batch of
 * points starts a fresh curve. SetVariable renames the title and the left axis.
 */
#include "ui/time_chart_window.h"

#include <QChart>
#include <QEvent>
#include <QLegend>
#include <QVBoxLayout>

#include "ui/run_chart.h"

namespace hhlab::ui {

namespace {
const QString kCurve = QStringLiteral("any");
}

TimeChartWindow::TimeChartWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form10");
  setWindowTitle("Form10");
  // Shown by the drawing of a run: it must not take the focus from the main window.
  setAttribute(Qt::WA_ShowWithoutActivating);
  chart_ = new RunChart("t, ms", QString(), this);
  chart_->AddSeries(kCurve, Qt::red);
  chart_->chart()->legend()->hide();
  // The time axis starts at 0 to 25.
  chart_->SetAxis("bottom", 0, 25, QString());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(chart_);
  resize(520, 320);
}

void TimeChartWindow::AddPoints(const std::vector<QPointF>& points) {
  // An empty batch neither reopens the window nor clears its curve.
  if (points.empty()) return;
  if (!isVisible()) {
    chart_->ClearAll();
    show();
  }
  chart_->Append(kCurve, points);
}

void TimeChartWindow::Clear() { chart_->ClearAll(); }

void TimeChartWindow::SetVariable(const QString& name, const QString& unit) {
  const QString caption = name.trimmed();
  setWindowTitle("Form10: " + caption);
  // An empty range leaves the axis following the data.
  chart_->SetAxis("left", 1, 0, unit.isEmpty() ? caption : caption + ", " + unit);
}

void TimeChartWindow::Refresh() { chart_->Refresh(); }

void TimeChartWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The hide runs only after the base handler and only while the window is visible, so a window
  // that is already hidden is left alone.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) hide();
}

}  // namespace hhlab::ui
