/*
 * Builds the frequency-current sweep window on top of CurrentSweepWindow: a chart of nu against
 * Iind, the noise switch, its amplitude field and a note naming the output file. Each toggle or
 * edit writes straight into the session's settings. RefreshNoise goes the other way, from the
 * settings into the widgets, and the constructor ends with it so the widgets open on the session's
 * values.
 */
#include "ui/fi_window.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "analyses/fi_curve.h"
#include "ui/number_field.h"
#include "ui/point_chart.h"

namespace hhlab::ui {

namespace {

PointChart* MakeChart() {
  auto* chart = new PointChart("Iind, pA", "nu, Hz", 200);
  // The series name is built from the name's data and explicit length, so it does not depend on a
  // terminating null.
  chart->AddSeries(QString::fromUtf8(kFISeries.data(), static_cast<int>(kFISeries.size())), Qt::blue);
  chart->chart()->legend()->hide();
  return chart;
}

}  // namespace

// The sweep's range fields are bound through member pointers to Settings::FI_Iind_max and
// FI_Iind_step.
FrequencyCurrentWindow::FrequencyCurrentWindow(Session& s, QWidget* parent)
    : CurrentSweepWindow(s, "Form5", "Form5: Frequency-Current", MakeChart(), &Settings::FI_Iind_max,
                         &Settings::FI_Iind_step, 400, 4, parent) {
  // The noise amplitude lives beside its switch until the ensemble window,
  // which shares it, exists.
  auto* noiseForm = new QFormLayout;
  noise_ = new QCheckBox("IfNoise");
  noise_->setObjectName("IfNoise");
  noise_->setToolTip("A white-noise current in every trial; its membrane noise has the standard deviation sgm_V");
  auto* sgm = new NumberField("sgm_V", 2, 0.5);
  sgm->SetLimits(0, 1000);
  noiseForm->addRow(noise_);
  noiseForm->addRow(new QLabel("sgm_V, mV"), sgm);
  Extras()->addLayout(noiseForm);
  auto* text = new QLabel(" Plot is to be written in 'v(Iind).dat' ");
  text->setObjectName("file text");
  Extras()->addWidget(text);
  connect(noise_, &QCheckBox::toggled, this, [this](bool on) { session_.settings.IfNoise = on; });
  connect(sgm, &NumberField::Edited, this, [this](const QString&, double v) { session_.settings.sgm_V = v; });
  // This relies on the base window's Field finding the amplitude field by its name "sgm_V".
  RefreshNoise();
}

void FrequencyCurrentWindow::RefreshNoise() {
  // With signals blocked, setChecked emits no toggled, so the refresh does not write the same
  // value back into the session.
  noise_->blockSignals(true);
  noise_->setChecked(session_.settings.IfNoise);
  noise_->blockSignals(false);
  Field("sgm_V")->Show(session_.settings.sgm_V);
}

}  // namespace hhlab::ui
