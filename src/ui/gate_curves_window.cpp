/*
 * Builds two stacked charts over voltage, for the gate values and their time constants, and a
 * Redraw button. The click is passed on unchanged as RedrawRequested; the window only lays out and
 * exposes its charts.
 */
#include "ui/gate_curves_window.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "analyses/gate_curves.h"
#include "ui/point_chart.h"

namespace hhlab::ui {

GateCurvesWindow::GateCurvesWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form12");
  setWindowTitle("Form12: Drawing m_inf(V), h_inf(V)");
  auto* layout = new QVBoxLayout(this);
  // The upper chart has no y-axis title, since the gate values are unitless.
  gates_ = new PointChart("V, mV", "", 1);
  gates_->setObjectName(QString::fromUtf8(kGatesChart.data(), static_cast<int>(kGatesChart.size())));
  gates_->AddSeries("m_inf(V)", Qt::blue);
  gates_->AddSeries("h_inf(V)", Qt::red);
  taus_ = new PointChart("V, mV", "ms", 1);
  taus_->setObjectName(QString::fromUtf8(kGateTausChart.data(), static_cast<int>(kGateTausChart.size())));
  taus_->AddSeries("tau_m", Qt::blue);
  taus_->AddSeries("tau_h", Qt::red);
  redraw_ = new QPushButton("Redraw");
  redraw_->setObjectName("Redraw");
  layout->addWidget(gates_, 1);
  layout->addWidget(taus_, 1);
  layout->addWidget(redraw_);
  // This is a signal-to-signal connection, so whoever listens to RedrawRequested does the drawing.
  connect(redraw_, &QPushButton::clicked, this, &GateCurvesWindow::RedrawRequested);
  resize(600, 700);
}

}  // namespace hhlab::ui
