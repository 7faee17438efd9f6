/*
 * Builds the threshold analysis window. Each settings field writes straight into fields_ through a
 * member pointer, and the check box writes the no-noise flag. Start and Stop only emit signals,
 * while Clear empties all five charts. Four RunCharts are reached by chart name through Chart, and
 * the Th(tAP) PointChart through TapChart. SetBusy locks the inputs while any analysis runs and
 * enables Stop only for this window's own analysis. Progress and outcome are shown through the
 * AnalysisStatus returned by AddAnalysisStatus.
 */
#include "ui/threshold_window.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/number_field.h"
#include "ui/point_chart.h"
#include "ui/qt_text.h"
#include "ui/run_chart.h"

namespace hhlab::ui {

namespace {


// A double click on a curve hides it (the chart's own behaviour).
RunChart* MakeChart(const QString& name, const QString& bottom, const QString& left,
                    std::initializer_list<std::pair<std::string_view, QColor>> series) {
  auto* chart = new RunChart(bottom, left);
  chart->setObjectName(name);
  // Series are added in the order listed, each under its caption converted with Q.
  for (const auto& [caption, colour] : series) chart->AddSeries(Q(caption), colour);
  chart->setMinimumSize(260, 200);
  return chart;
}

}  // namespace

ThresholdWindow::ThresholdWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form3");
  setWindowTitle("Form3: Threshold for refractory neuron");
  auto* outer = new QHBoxLayout(this);
  auto* side = new QVBoxLayout;
  outer->addLayout(side);
  auto* form = new QFormLayout;
  side->addLayout(form);
  // Each field is bound to its ThresholdSettings member, so an edit updates that member alone.
  AddField(form, " Iind_max, pA ", "Iind_max", fields_.Iind_max, 1, 40, &ThresholdSettings::Iind_max);
  AddField(form, " Step for Iind   ", "Iind_step", fields_.Iind_step, 2, 1, &ThresholdSettings::Iind_step);
  AddField(form, "Oscillations, Hz", "Freq_Iind", fields_.Freq_Iind, 2, 1, &ThresholdSettings::Freq_Iind);
  // sgm is kept between 0 and 1000; the other fields keep the wide limits set by AddField.
  AddField(form, "sgm, mV", "sgm", fields_.sgm, 2, 0.1, &ThresholdSettings::sgm)->SetLimits(0, 1000);
  AddField(form, " s ", "s", fields_.ss, 2, 0.01, &ThresholdSettings::ss);
  noNoise_ = new QCheckBox("No noise in T-neuron");
  noNoise_->setObjectName("No noise in T-neuron");
  form->addRow(noNoise_);
  // The box is the only writer of noNoiseInT in this window.
  connect(noNoise_, &QCheckBox::toggled, this, [this](bool on) { fields_.noNoiseInT = on; });
  AddField(form, "Threshold criterion, dV/dt:", "criterion", fields_.criterion, 1, 1, &ThresholdSettings::criterion);

  auto* note = new QLabel("Adaptation must be turned off.");
  note->setObjectName("note");
  side->addWidget(note);
  auto* buttons = new QHBoxLayout;
  // Each button's object name is its caption, which the Button lookups right after the loop depend
  // on.
  for (const char* caption : {"Start", "Stop", "Clear"}) {
    auto* b = new QPushButton(caption);
    b->setObjectName(caption);
    buttons->addWidget(b);
  }
  side->addLayout(buttons);
  connect(Button("Start"), &QPushButton::clicked, this, &ThresholdWindow::StartRequested);
  connect(Button("Stop"), &QPushButton::clicked, this, &ThresholdWindow::StopRequested);
  connect(Button("Clear"), &QPushButton::clicked, this, &ThresholdWindow::ClearCharts);
  // Stop stays disabled until SetBusy reports this window's own analysis running.
  Button("Stop")->setEnabled(false);
  Button("Stop")->setToolTip("Stop the analysis; the lines written so far are kept");
  status_ = AddAnalysisStatus(side, "thresholdStatus");
  side->addStretch();

  time_ = MakeChart("time course", "ms", "mV",
                    {{kSeriesVFull, Qt::blue}, {kSeriesVThr, Qt::darkGreen}, {kSeriesTh, Qt::red},
                     {kSeriesThCurv, Qt::magenta}});
  tap_ = new PointChart("tAP, ms", "Th, mV", 20);
  tap_->setObjectName("Th(tAP)");
  tap_->AddSeries(Q(kSeriesTh), Qt::red);
  tap_->AddSeries(Q(kSeriesTh1), Qt::darkCyan);
  tap_->setMinimumSize(260, 200);
  iind_ = MakeChart("Th(Iind)", "I ind, pA", "Th, mV", {{kSeriesTh, Qt::red}, {kSeriesThCurv, Qt::magenta}});
  // Th(Iind) gains a right axis, so the tAP series added next is plotted against its own scale.
  iind_->AddRightAxis("tAP, ms");
  iind_->AddSeries(Q(kSeriesTap), Qt::darkYellow, RunChart::Side::Right);
  rate_ = MakeChart("dV/dt(Iind)", "I ind, pA", "dV/dt, mV", {{kSeriesRate, Qt::blue}});
  rateTh_ = MakeChart("Th(dV/dt)", "dV/dt, mV/ms", "mV", {{kSeriesTh, Qt::red}, {kSeriesThCurv, Qt::magenta}});
  auto* grid = new QGridLayout;
  grid->addWidget(time_, 0, 0, 1, 2);
  grid->addWidget(tap_, 1, 0);
  grid->addWidget(iind_, 1, 1);
  grid->addWidget(rate_, 2, 0);
  grid->addWidget(rateTh_, 2, 1);
  outer->addLayout(grid, 1);
  resize(1000, 720);  // within a 1280x800 screen
}

NumberField* ThresholdWindow::AddField(QFormLayout* form, const QString& caption, const QString& name, double value,
                                       int decimals, double increment, double ThresholdSettings::*setting) {
  auto* field = new NumberField(name, decimals, increment);
  field->SetLimits(-1e9, 1e9);
  field->Show(value);
  auto* label = new QLabel(caption);
  label->setObjectName("threshold_caption_" + name);
  label->setBuddy(field);
  form->addRow(label, field);
  // The field name is ignored, because setting already names the member to write.
  connect(field, &NumberField::Edited, this, [this, setting](const QString&, double v) { fields_.*setting = v; });
  return field;
}

NumberField* ThresholdWindow::Field(const QString& name) const { return findChild<NumberField*>(name); }

QPushButton* ThresholdWindow::Button(const QString& caption) const { return findChild<QPushButton*>(caption); }

RunChart* ThresholdWindow::Chart(std::string_view chart) const {
  // Returns null for kThrTapChart and for unknown names; callers use TapChart for that chart.
  if (chart == kThrTimeChart) return time_;
  if (chart == kThrIindChart) return iind_;
  if (chart == kThrRateChart) return rate_;
  if (chart == kThrRateThChart) return rateTh_;
  return nullptr;
}

void ThresholdWindow::ClearCharts() {
  for (RunChart* c : {time_, iind_, rate_, rateTh_}) c->ClearAll();
  tap_->ClearAll();
}

void ThresholdWindow::SetBusy(bool busy, bool ownAnalysis) {
  for (NumberField* f : findChildren<NumberField*>()) f->setEnabled(!busy);
  noNoise_->setEnabled(!busy);
  Button("Start")->setEnabled(!busy);
  Button("Clear")->setEnabled(!busy);
  // Stop is enabled only when busy with this window's own analysis. When another window's job
  // runs, the inputs are locked but there is nothing to stop.
  Button("Stop")->setEnabled(busy && ownAnalysis);
  if (busy && ownAnalysis) {
    // Running is called only for this window's own analysis. Going idle leaves the status line as
    // it is, so the outcome stays visible.
    status_.Running();
  }
}

void ThresholdWindow::ShowProgress(double fraction) { status_.Progress(fraction); }

void ThresholdWindow::ShowOutcome(const QString& text) { status_.Outcome(text); }

}  // namespace hhlab::ui
