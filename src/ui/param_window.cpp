/*
 * Parameter window: two columns of NumberFields keyed by parameter name, a NaR type combo, a
 * hidden group of threshold-model parameters, Refresh and Details buttons, and an error line. Each
 * edit goes through SetShownValue into the session. A rejected value shows the error and puts the
 * session's value back in the field. ValueWritten tells the owner which name changed, and Apply
 * pushes a whole FormView of values, enabled states, totals and NaR type back without emitting
 * anything.
 */
#include "ui/param_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/error.h"
#include "engine/object/presets.h"
#include "workbench/field_input.h"
#include "io/param_table.h"
#include "ui/number_field.h"

namespace hhlab::ui {

namespace {

constexpr const char* kLeakHint = "On/Off in MainMenu/Parameters/IfSet_gL_or_tau";
constexpr const char* kRestHint = "On/Off in MainMenu/Parameters/IfSet_VL_or_Vrest";

// A conductance needs both the unit mS/cm^2 and a leading 'g'; gNa qualifies, and a name missing
// from the table gives false.
bool IsConductance(const QString& name) {
  const ParamInfo* p = FindParam(name.toStdString());
  return p && p->unit == "mS/cm^2" && name.startsWith('g');
}

}  // namespace

ParamWindow::ParamWindow(Session& session, QWidget* parent) : QWidget(parent, Qt::Window), s_(session) {
  setObjectName("ParamWindow");
  setWindowTitle("Parameters");

  auto* left = new QFormLayout;
  auto* right = new QFormLayout;
  for (QFormLayout* f : {left, right}) {
    f->setLabelAlignment(Qt::AlignLeft);
    f->setVerticalSpacing(3);
  }
  auto* leftBox = new QWidget;
  leftBox->setLayout(left);
  auto* rightBox = new QWidget;
  rightBox->setLayout(right);

  AddField(leftBox, " dt,               ms    ", "dt", 3, 1);
  AddField(leftBox, " S*1e5,     cm^2   ", "Square", 2, 1);
  AddField(leftBox, " gNaR, mS/cm^2                     x S =           ", "gNaR", 2, 1);
  AddField(leftBox, " gNa,    mS/cm^2                    x S =           ", "gNa", 2, 1);
  AddField(leftBox, " gK,      mS/cm^2                   x S =           ", "gK", 2, 1);
  // gKM and gAHP are the two fields zeroed by a double click.
  AddField(leftBox, " gKM   mS/cm^2                     x S =           ", "gKM", 2, 1, true);
  AddField(leftBox, " gKA    mS/cm^2                     x S =           ", "gKA", 2, 1);
  AddField(leftBox, " gKD    mS/cm^2                     x S =           ", "gKD", 3, 1);
  AddField(leftBox, " gCaT   mS/cm^2                    x S =           ", "gCaT", 4, 0.01);
  AddField(leftBox, " gCaH   mS/cm^2                    x S =           ", "gCaH", 4, 0.001);
  AddField(leftBox, " gKCa   mS/cm^2                    x S =           ", "gKCa", 2, 0.1);
  AddField(leftBox, " gH       mS/cm^2                    x S =           ", "gH", 4, 0.1);
  AddField(leftBox, " gAHP mS/cm^2                     x S =          ", "gAHP", 2, 0.1, true);
  AddField(leftBox, " gBst    mS/cm^2                    x S =          ", "gBst", 2, 0.1);
  AddField(leftBox, " gNaP   mS/cm^2                    x S =          ", "gNaP", 2, 0.1);
  // Fields sharing kLeakHint or kRestHint show, as a tooltip, the menu switch that governs them.
  AddField(leftBox, " gL,       mS/cm^2                  x S =          ", "gL", 4, 0.01, false, kLeakHint);

  AddField(rightBox, " VNa,           mV    ", "VNa", 1, 1);
  AddField(rightBox, " VK,             mV    ", "VK", 1, 1);
  AddField(rightBox, " VL,             mV    ", "VL", 2, 1, false, kRestHint);
  AddField(rightBox, " Vrest,         mV    ", "Vrest", 3, 1, false, kRestHint);
  AddField(rightBox, " tau_m,        ms    ", "tau_m", 1, 1, false, kLeakHint);
  AddField(rightBox, " ro=gd/gs    ", "ro", 2, 0.1, false, kLeakHint);
  right->addRow(new QLabel(" Slopes of alpha(V) and beta(V): "));
  right->addRow(new QLabel(" - for tau_m:                   - for tau_h:"));
  AddField(rightBox, "a3NaR", "a3NaR", 2, 1);
  AddField(rightBox, "b3NaR", "b3NaR", 2, 1);
  AddField(rightBox, "c3NaR", "c3NaR", 2, 1);
  AddField(rightBox, "d3NaR", "d3NaR", 2, 1);
  AddField(rightBox, "VNaR", "VNaR", 1, 1);
  AddField(rightBox, " n_Draw ", "n_Draw", 0, 1);
  AddField(rightBox, " n_Write ", "n_Write", 0, 1);
  AddField(rightBox, " NaThreshShift, mV ", "NaThreshShift", 1, 1, false, kLeakHint);
  // fields_.value returns null for an unknown name, so these names must already have been added
  // above.
  fields_.value("n_Draw")->SetLimits(1, 1000000);
  fields_.value("n_Write")->SetLimits(1, 1000000);

  narType_ = new QComboBox;
  narType_->setObjectName("NaR_type");
  narType_->setPlaceholderText("Change NaR_type");
  narType_->addItems({"Cummins", "Zastek"});
  // Index -1 shows the placeholder. activated fires only on a user choice, so nothing is written
  // at start.
  narType_->setCurrentIndex(-1);
  right->addRow(narType_);
  connect(narType_, &QComboBox::activated, this, [this](int index) {
    if (index < 0) return;
    // Stores the chosen type, then lets SetNaRPars adjust the whole NP for it before announcing
    // the change.
    s_.NP.NaR_type = narType_->itemText(index).toStdString();
    SetNaRPars(s_.NP);
    emit ValueWritten("NaR_type");
  });

  // Parameters of the threshold model.
  simplified_ = new QGroupBox("SimplifiedModels");
  simplified_->setObjectName("SimplifiedModels");
  simplified_->setLayout(new QFormLayout);
  AddField(simplified_, "tau1, ms", "tau1", 0, 20);
  AddField(simplified_, "n_AP", "n_AP", 2, 0.05);
  AddField(simplified_, "Vreset", "Vreset", 2, 0.2);
  AddField(simplified_, "ThrShift", "ThrShift", 1, 0.2);
  AddField(simplified_, "tau_abs", "tau_abs", 1, 0.2);
  AddField(simplified_, "FixThr", "FixThr", 1, 0.2);
  AddField(simplified_, "dwAHP", "dwAHP", 3, 0.002);
  AddField(simplified_, "dT_AP", "dT_AP", 2, 0.2);
  // Shown without emitting, so the session's dwAHP is not written by this initial value.
  fields_.value("dwAHP")->Show(0.016);
  // Hidden until Details toggles it.
  simplified_->hide();
  right->addRow(simplified_);

  auto* refresh = new QPushButton("Refresh");
  refresh->setObjectName("Refresh");
  refresh->setToolTip("Run CorrespondParametersToTheForm;");
  connect(refresh, &QPushButton::clicked, this, &ParamWindow::RefreshRequested);
  auto* details = new QPushButton("Details");
  details->setObjectName("Details");
  details->setToolTip("Parameters of the simplified (threshold) models");
  connect(details, &QPushButton::clicked, this, [this] { simplified_->setVisible(!simplified_->isVisible()); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(refresh);
  buttons->addWidget(details);
  buttons->addStretch();

  error_ = new QLabel;
  error_->setObjectName("error");
  error_->setWordWrap(true);
  error_->setStyleSheet("color: #b00000");

  auto* columns = new QHBoxLayout;
  columns->addWidget(leftBox, 0, Qt::AlignTop);
  columns->addWidget(rightBox, 0, Qt::AlignTop);
  auto* inner = new QWidget;
  auto* innerLayout = new QVBoxLayout(inner);
  innerLayout->addLayout(columns);
  innerLayout->addLayout(buttons);
  innerLayout->addWidget(error_);
  innerLayout->addStretch();
  auto* scroll = new QScrollArea;
  scroll->setWidget(inner);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
  // The height is capped at 860 pixels; beyond that the scroll area scrolls the fields.
  resize(inner->sizeHint().width() + 30, std::min(inner->sizeHint().height() + 10, 860));
}

void ParamWindow::AddField(QWidget* box, const char* caption, const char* name, int decimals, double increment,
                           bool zeroOnDoubleClick, const char* hint) {
  // The cast relies on every box passed in carrying a QFormLayout; the two column widgets and
  // simplified_ get one before any AddField.
  auto* form = static_cast<QFormLayout*>(box->layout());
  auto* field = new NumberField(name, decimals, increment);
  auto* label = new QLabel(caption);
  label->setObjectName(QStringLiteral("caption_") + name);
  label->setBuddy(field);
  // The comma operator puts the same hint on both the field and its label.
  if (hint) field->setToolTip(hint), label->setToolTip(hint);
  form->addRow(label, field);
  fields_.insert(name, field);
  captions_.insert(name, label);
  // The original caption is kept because conductance captions get rewritten; Apply rebuilds totals
  // from this base text.
  baseCaptions_.insert(name, caption);
  connect(field, &NumberField::Edited, this, &ParamWindow::OnEdited);
  if (zeroOnDoubleClick) {
    // The field is zeroed silently, then the 0 goes through OnEdited like a typed value, so the
    // session is written and ValueWritten emitted.
    connect(field, &NumberField::DoubleClicked, this, [this, field](const QString& n) {
      field->Show(0);
      OnEdited(n, 0);
    });
  }
}

// On an Error the field shows the value read back from the session, and no ValueWritten is
// emitted. On success the error line is cleared and a conductance caption is updated.
void ParamWindow::OnEdited(const QString& name, double value) {
  try {
    SetShownValue(s_, name.toStdString(), value);
    ShowError(QString());
  } catch (const Error& e) {
    ShowError(QString::fromStdString(e.what()));
    fields_.value(name)->Show(ShownValue(s_, name.toStdString()));
    return;
  }
  if (IsConductance(name)) UpdateConductanceCaption(name);
  emit ValueWritten(name);
}

// Builds the caption from the label's current text, the parameter's current value and the
// session's Square; unknown names or labels leave it untouched.
void ParamWindow::UpdateConductanceCaption(const QString& name) {
  QLabel* label = captions_.value(name);
  const ParamInfo* p = FindParam(name.toStdString());
  if (!label || !p) return;
  label->setText(QString::fromStdString(
      ConductanceCaption(label->text().toStdString(), p->access.getNumber(s_), s_.NP.Square)));
}

void ParamWindow::ShowError(const QString& text) { error_->setText(text); }

QString ParamWindow::ErrorText() const { return error_->text(); }

void ParamWindow::Apply(const FormView& view) {
  for (const ShownField& f : view.fields) {
    // The view's names are not null-terminated, so the size is passed explicitly; names without a
    // field here are skipped.
    NumberField* field = fields_.value(QString::fromUtf8(f.name.data(), static_cast<int>(f.name.size())));
    if (!field) continue;
    field->Show(f.value);
    // The view also decides which fields can be edited.
    field->setEnabled(f.enabled);
  }
  for (const ConductanceTotal& t : view.totals) {
    const QString name = QString::fromUtf8(t.name.data(), static_cast<int>(t.name.size()));
    QLabel* label = captions_.value(name);
    if (!label) continue;
    const ParamInfo* p = FindParam(t.name);
    label->setText(QString::fromStdString(
        ConductanceCaption(baseCaptions_.value(name).toStdString(), p->access.getNumber(s_), s_.NP.Square)));
  }
  // An empty NaRTypeItem leaves the combo as it is.
  if (view.NaRTypeItem) narType_->setCurrentIndex(*view.NaRTypeItem);
  // Any earlier error is cleared, since the fields now mirror the session.
  ShowError(QString());
}

}  // namespace hhlab::ui
