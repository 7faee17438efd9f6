/*
 * Builds the statistics window and shows results that are computed elsewhere. The histogram and
 * autocorrelation settings live in fields_, and editing any of them calls Reset so that stale
 * results disappear. The file row, the column and dt fields and Compute only gather input; Compute
 * just emits ComputeRequested. Results come back through Show, which fills the mean, dispersion
 * and tau labels and draws both RunCharts. Column, Dt and SetBusy find widgets through findChild
 * by object name, so the names given in the constructor must stay in step with those lookups.
 */
#include "ui/statistics_window.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "core/number_text.h"
#include "ui/number_field.h"
#include "ui/run_chart.h"

namespace hhlab::ui {

namespace {

// Series names used both by AddSeries in the constructor and by Clear and Append in Show; they
// must match or nothing is drawn.
const QString kBars = QStringLiteral("histogram");
const QString kRho = QStringLiteral("autocorrelation");

// Appends v, formatted by FormatFixed with the arguments 9 and 2, to a Latin-1 caption. The
// caption already carries its own spacing and the "=".
QString Value(const char* caption, double v) {
  return QString::fromLatin1(caption) + QString::fromStdString(FormatFixed(v, 9, 2));
}

}  // namespace

StatisticsWindow::StatisticsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form13");
  setWindowTitle("Form13: Statistics");
  setToolTip("Ghystogramand correlation function of the signal set");
  auto* outer = new QHBoxLayout(this);
  auto* side = new QVBoxLayout;
  outer->addLayout(side);

  auto* form = new QFormLayout;
  side->addLayout(form);
  form->addRow(new QLabel(" Parameters of ghystogram "));
  AddField(form, "Min", "min", fields_.min, 2, 1);
  AddField(form, "Max", "max", fields_.max, 2, 1);
  // The interval count is kept at 1 or more, so the histogram always has at least one bin.
  AddField(form, "n_intervals", "n_intervals", fields_.bins, 0, 1)->SetLimits(1, 100000);
  form->addRow(new QLabel(" Parameters of corr. function"));
  // The largest lag runs from 2 to kMaxCorrelationLag, and the spin step is 10.
  AddField(form, " nt_corr", "nt_corr", fields_.nt_corr, 0, 10)->SetLimits(2, kMaxCorrelationLag);

  mean_ = new QLabel(" Mean= ");
  mean_->setObjectName("Mean");
  dispersion_ = new QLabel(" Variance= ");
  dispersion_->setObjectName("Dispersion");
  tau_ = new QLabel(" tau= ");
  tau_->setObjectName("tau");
  for (QLabel* l : {mean_, dispersion_, tau_}) side->addWidget(l);

  // The signal: a column of a file.
  auto* fileRow = new QHBoxLayout;
  file_ = new QLineEdit;
  file_->setObjectName("file");
  file_->setPlaceholderText("column file");
  auto* browse = new QPushButton("Browse...");
  browse->setObjectName("Browse...");
  fileRow->addWidget(file_, 1);
  fileRow->addWidget(browse);
  side->addLayout(fileRow);
  auto* fileForm = new QFormLayout;
  side->addLayout(fileForm);
  // Column and dt take literal start values rather than members of fields_. The Edited handler
  // returns before Reset for their names, so editing them keeps the shown statistics.
  AddField(fileForm, "Column", "column", 1, 0, 1)->SetLimits(1, 1000);
  // dt is entered in ms, and Dt converts it to seconds. A zero dt is allowed and makes Show plot
  // lags in steps.
  AddField(fileForm, "dt, ms", "dt", 0, 4, 0.01)->SetLimits(0, 1e6);
  auto* compute = new QPushButton("Compute");
  compute->setObjectName("Compute");
  compute->setToolTip("Statistics of the column: mean, dispersion, histogram, autocorrelation and tau");
  side->addWidget(compute);
  status_ = new QLabel;
  status_->setObjectName("statisticsStatus");
  status_->setWordWrap(true);
  side->addWidget(status_);
  side->addStretch();
  connect(browse, &QPushButton::clicked, this, [this] {
    // The dialog opens at the current text. A cancelled dialog returns an empty string, which
    // leaves the field unchanged.
    const QString f = QFileDialog::getOpenFileName(this, "Column file", file_->text(), "data-files (*.dat);;all files (*)");
    if (!f.isEmpty()) file_->setText(f);
  });
  // Compute performs no work here; whatever is connected to ComputeRequested reads Fields,
  // FileEdit, Column and Dt, and later calls Show.
  connect(compute, &QPushButton::clicked, this, &StatisticsWindow::ComputeRequested);

  histogram_ = new RunChart("Hz", "share");
  histogram_->setObjectName("histogram chart");
  histogram_->AddSeries(kBars, Qt::blue);
  // The bottom caption is replaced on every Show, depending on whether a time step was given.
  correlation_ = new RunChart("tau, ms", "");
  correlation_->setObjectName("autocorrelation chart");
  correlation_->AddSeries(kRho, Qt::red);
  auto* charts = new QVBoxLayout;
  charts->addWidget(histogram_, 1);
  charts->addWidget(correlation_, 1);
  outer->addLayout(charts, 1);
  resize(860, 560);
}

NumberField* StatisticsWindow::AddField(QFormLayout* form, const QString& caption, const QString& name, double value,
                                        int decimals, double increment) {
  auto* field = new NumberField(name, decimals, increment);
  // Wide default limits; callers narrow them on the returned field, as the constructor does for
  // the interval count and nt_corr.
  field->SetLimits(-1e9, 1e9);
  field->Show(value);
  auto* label = new QLabel(caption);
  label->setBuddy(field);
  form->addRow(label, field);
  // The field's name picks the member to update. Counts are truncated by the int32_t cast, so 12.9
  // becomes 12. Names outside the four settings return early without Reset.
  connect(field, &NumberField::Edited, this, [this](const QString& n, double v) {
    if (n == "min") fields_.min = v;
    else if (n == "max") fields_.max = v;
    else if (n == "n_intervals") fields_.bins = static_cast<int32_t>(v);
    else if (n == "nt_corr") fields_.nt_corr = static_cast<int32_t>(v);
    else return;
    Reset();  // the statistics shown no longer belong to these fields
  });
  return field;
}

// findChild matches the object name given to NumberField. It returns null for an unknown name, and
// Column and Dt dereference the result without checking.
NumberField* StatisticsWindow::Field(const QString& name) const { return findChild<NumberField*>(name); }

QPushButton* StatisticsWindow::Button(const QString& caption) const { return findChild<QPushButton*>(caption); }

QLabel* StatisticsWindow::Label(const QString& name) const { return findChild<QLabel*>(name); }

int StatisticsWindow::Column() const { return static_cast<int>(Field("column")->value()); }

// Example: a field value of 0.05 ms returns 0.00005 s.
double StatisticsWindow::Dt() const { return Field("dt")->value() / 1000; }

void StatisticsWindow::Show(const SignalStatistics& st, double dt, std::optional<double> tau_ms) {
  mean_->setText(Value(" Mean = ", st.mean()));
  dispersion_->setText(Value(" Dispersion = ", st.dispersion()));
  // The variance check comes first, so a constant signal shows that message even when tau_ms has a
  // value.
  if (!st.hasVariance())
    tau_->setText(" tau = no variance (a constant signal)");
  else if (tau_ms)
    tau_->setText(Value(" tau = ", *tau_ms));
  else
    tau_->setText(" tau = -");

  // Bars as outlines: up at each bin's left edge, across, down at its right.
  const std::vector<double> h = st.relativeHeights();
  std::vector<QPointF> bars;
  bars.reserve(h.size() * 2 + 2);
  for (size_t k = 0; k < h.size(); ++k) {
    // binStart(k + 1) is bin k's right edge. Each bin traces four points, starting and ending at
    // zero height. Example: bins [0,1] and [1,2] with heights 0.3 and 0.7 give (0,0) (0,0.3)
    // (1,0.3) (1,0) (1,0) (1,0.7) (2,0.7) (2,0).
    const double x0 = st.binStart(static_cast<int32_t>(k)), x1 = st.binStart(static_cast<int32_t>(k + 1));
    bars.insert(bars.end(), {QPointF(x0, 0), QPointF(x0, h[k]), QPointF(x1, h[k]), QPointF(x1, 0)});
  }
  // Clearing before appending replaces the previous drawing instead of adding to it; Refresh then
  // redraws the chart.
  histogram_->Clear(kBars);
  histogram_->Append(kBars, bars);
  histogram_->Refresh();

  // The autocorrelation against the lag (ms with a time step, else steps);
  // none without variance.
  const std::vector<double> rho = st.autocorrelation();
  // dt is in seconds, so lagUnit is the number of ms per step. Example: dt = 0.0001 s gives 0.1
  // ms, and lag k = 20 is plotted at 2 ms. With dt of 0 or less, lags are plotted as bare step
  // counts.
  const double lagUnit = dt > 0 ? dt * 1000 : 1;
  std::vector<QPointF> points;
  points.reserve(rho.size());
  for (size_t k = 0; k < rho.size(); ++k) points.emplace_back(static_cast<double>(k) * lagUnit, rho[k]);
  correlation_->SetAxis("bottom", 1, 0, dt > 0 ? "tau, ms" : "lag, steps");
  correlation_->Clear(kRho);
  correlation_->Append(kRho, points);
  correlation_->Refresh();
}

// Restores the captions the constructor set and empties every series of both charts.
void StatisticsWindow::Reset() {
  mean_->setText(" Mean= ");
  dispersion_->setText(" Variance= ");
  tau_->setText(" tau= ");
  histogram_->ClearAll();
  correlation_->ClearAll();
  histogram_->Refresh();
  correlation_->Refresh();
}

void StatisticsWindow::SetBusy(bool busy) {
  // This covers every NumberField child, including column and dt, not only the four settings.
  for (NumberField* f : findChildren<NumberField*>()) f->setEnabled(!busy);
  Button("Compute")->setEnabled(!busy);
  Button("Browse...")->setEnabled(!busy);
  file_->setEnabled(!busy);
}

void StatisticsWindow::ShowOutcome(const QString& text) { status_->setText(text); }

}  // namespace hhlab::ui
