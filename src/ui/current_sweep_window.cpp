/*
 * Builds the layout shared by the current-sweep windows: a side column with a form of number
 * fields, a slot for a subclass's own controls, Start/Stop/Clear and a status line, with the chart
 * taking the rest of the width. Edits write straight into the session's settings through the
 * member pointers the subclass passes, so one class serves either sweep. Controls are found again
 * by object name, so those names must stay unique within the window. Whether Start is enabled also
 * decides whether showing the window resets the range fields.
 */
#include "ui/current_sweep_window.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/number_field.h"
#include "ui/point_chart.h"

namespace hhlab::ui {

CurrentSweepWindow::CurrentSweepWindow(Session& s, const QString& name, const QString& title, PointChart* chart,
                                       double Settings::*maxSetting, double Settings::*stepSetting,
                                       double maxDefault, double stepDefault, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(s), chart_(chart), maxSetting_(maxSetting), stepSetting_(stepSetting),
      maxDefault_(maxDefault), stepDefault_(stepDefault) {
  setObjectName(name);
  setWindowTitle(title);
  auto* outer = new QHBoxLayout(this);
  auto* side = new QVBoxLayout;
  outer->addLayout(side);  // first, so that the widgets added below are the window's children at once
  form_ = new QFormLayout;
  side->addLayout(form_);

  // The names given here (Iind_max, Iind_step, t_end) are what Field() and ApplyDefaults look up.
  NumberField* max = AddField(" Iind_max, pA ", "Iind_max", 1, 10);
  connect(max, &NumberField::Edited, this, [this](const QString&, double v) {
    session_.settings.*maxSetting_ = v;
    // The chart's bottom axis follows the maximum current as it is typed.
    chart_->SetBottomMax(v);
  });
  NumberField* step = AddField(" Step for Iind   ", "Iind_step", 2, 1);
  connect(step, &NumberField::Edited, this, [this](const QString&, double v) { session_.settings.*stepSetting_ = v; });
  NumberField* tEnd = AddField(" t_end, ms       ", "t_end", 2, 10);
  tEnd->SetLimits(0, 1e9);
  connect(tEnd, &NumberField::Edited, this, [this](const QString&, double v) {
    // The field shows ms and the session stores seconds: 250 in the field becomes 0.25.
    session_.SetTEnd(v / 1000);
    emit TEndChanged();
  });

  extras_ = new QVBoxLayout;
  side->addLayout(extras_);
  auto* buttons = new QHBoxLayout;
  // Each button's object name is its caption, which is what Button() searches for.
  for (const char* caption : {"Start", "Stop", "Clear"}) {
    auto* b = new QPushButton(caption);
    b->setObjectName(caption);
    buttons->addWidget(b);
  }
  side->addLayout(buttons);
  connect(Button("Start"), &QPushButton::clicked, this, &CurrentSweepWindow::StartRequested);
  connect(Button("Stop"), &QPushButton::clicked, this, &CurrentSweepWindow::StopRequested);
  connect(Button("Clear"), &QPushButton::clicked, this, [this] { chart_->ClearAll(); });
  // Stop stays disabled until SetBusy reports this window's own sweep.
  Button("Stop")->setEnabled(false);
  Button("Stop")->setToolTip("Stop the sweep; the lines written so far are kept");

  status_ = AddAnalysisStatus(side, "sweepStatus");
  side->addStretch();

  outer->addWidget(chart_, 1);
  resize(820, 420);
  ApplyDefaults();
  RefreshTEnd();
}

NumberField* CurrentSweepWindow::AddField(const QString& caption, const QString& name, int decimals, double increment) {
  auto* field = new NumberField(name, decimals, increment);
  auto* label = new QLabel(caption);
  label->setObjectName("sweep_caption_" + name);  // unlike the main window's own "caption_" labels
  label->setBuddy(field);
  form_->addRow(label, field);
  return field;
}

NumberField* CurrentSweepWindow::Field(const QString& name) const { return findChild<NumberField*>(name); }

QPushButton* CurrentSweepWindow::Button(const QString& caption) const { return findChild<QPushButton*>(caption); }

void CurrentSweepWindow::ApplyDefaults() {
  // The fields write their settings, as a user's edit would.
  Field("Iind_max")->Show(maxDefault_);
  Field("Iind_step")->Show(stepDefault_);
  session_.settings.*maxSetting_ = maxDefault_;
  session_.settings.*stepSetting_ = stepDefault_;
  chart_->SetBottomMax(maxDefault_);
}

void CurrentSweepWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The session belongs to a running computation; its values are set at the next show.
  if (!Button("Start")->isEnabled()) return;
  ApplyDefaults();
  RefreshTEnd();
}

// Seconds to ms for display: a t_end of 0.01 shows as 10.
void CurrentSweepWindow::RefreshTEnd() { Field("t_end")->Show(session_.run.t_end * 1000); }

void CurrentSweepWindow::SetBusy(bool busy, bool ownSweep) {
  // findChildren also reaches the fields and check boxes a subclass put into Extras(), so they are
  // locked too.
  for (NumberField* f : findChildren<NumberField*>()) f->setEnabled(!busy);
  for (QCheckBox* c : findChildren<QCheckBox*>()) c->setEnabled(!busy);
  Button("Start")->setEnabled(!busy);
  Button("Stop")->setEnabled(busy && ownSweep);
  // Only this window's own sweep sets the status to running; another computation leaves the last
  // outcome shown.
  if (busy && ownSweep) {
    status_.Running();
  }
}

void CurrentSweepWindow::ShowProgress(double fraction) { status_.Progress(fraction); }

void CurrentSweepWindow::ShowOutcome(const QString& text) { status_.Outcome(text); }

}  // namespace hhlab::ui
