/*
 * Builds the Hodgkin-Huxley approximation window. It has four tabbed pages: coefficients with the
 * fit controls, a spike simulation, figures of the recorded curves, and explanatory text. Below
 * them, a button moves the main and parameter windows into or out of view. A field edit writes to
 * the session at once through WriteField; a box click or leaving the coefficient page goes through
 * ApplyPage. Solving, changing the curve and running go to hooks_.start and run on the worker. The
 * other commands change the session directly under Guarded. While busy_ is set, inputs are
 * disabled and handlers return at once; Mirror copies the main window's model, voltage and gate
 * curves into this window's charts.
 */
#include "ui/approx_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <cmath>

#include "core/error.h"
#include "fit/fit_table.h"
#include "io/param_table.h"
#include "runs/run_clamp.h"
#include "runs/run_plot.h"
#include "ui/gui_observer.h"
#include "ui/number_field.h"
#include "ui/qt_text.h"
#include "ui/run_chart.h"
#include "workbench/approx_form.h"
#include "workbench/field_input.h"

namespace hhlab::ui {

namespace {


// The quotes are part of the text, so the button captions show the file name in quotes.
const QString kFileName = QStringLiteral("\"Na_K_Torvan.id\"");
const QString kShowDetails = QStringLiteral("Show detailed information");
const QString kHideDetails = QStringLiteral("Hide detailed information");
const QString kSolve = QStringLiteral("Solve reverse problem");
const QString kInProcess = QStringLiteral("In process");
constexpr int kWindowShift = 1000;  // px the main window moves out of sight and back

// The spike page's fields in the order ApplyPage writes them after the
// current: its gNa and gK win over the coefficient groups'.
struct SpikeRow {
  // Session parameter the field reads and writes through ShownValue and SetShownValue.
  const char* param;
  // Form caption; its spaces line up the units.
  const char* caption;
  // Digits shown, which is also the precision ApplyPage compares at.
  int decimals;
  // Step of the field's increment.
  double increment;
};
constexpr SpikeRow kSpikeFields[] = {
    {"gNaR", " gNa, mS/cm^2:", 3, 1},
    {"gK", " gK,    mS/cm^2:", 3, 1},
    {"t_end", " Integration time, ms:", 2, 10},
    {"gL", " gL,    mS/cm^2:", 3, 0.01},
    {"VL", " VL,                mV:", 3, 1},
};
// A pseudo-name: fields so named go through InjectedDensityShown and SetInjectedDensityShown
// instead of the ShownValue pair.
const QString kInjected = QStringLiteral("Iind");

// The main window's curves this window mirrors, and their captions here.
struct MirroredSeries {
  // Chart and series names as the main window's batches carry them.
  std::string_view chart, series;
  // Caption of the copy in this window's chart.
  const char* mine;
  int target;  // 0 model and experiment, 1 voltage, 2 gates
};
// The approximation's sodium is the slow Na slot: its gates are mmR and hhR.
constexpr MirroredSeries kMirrored[] = {
    {chart::kModelExp, "Model", "Model", 0},    {chart::kModelExp, "Experiment", "Experiment", 0},
    {chart::kVoltage, " V ", " V ", 1},          {chart::kGates1, "mmR", "m", 2},
    {chart::kGates1, "hhR", "h", 2},             {chart::kGates2, "nn", "n", 2},
};

// Links are not followed, so a click cannot replace the page's text.
QTextBrowser* Text(const QString& html) {
  auto* t = new QTextBrowser;
  t->setOpenLinks(false);
  t->setHtml(html);
  return t;
}

}  // namespace

// A top-level window whose parent is the main window, so it is deleted together with it.
ApproxWindow::ApproxWindow(Session& s, Hooks hooks, QWidget* mainWindow, QWidget* paramWindow)
    : QWidget(mainWindow, Qt::Window),
      session_(s),
      hooks_(std::move(hooks)),
      mainWindow_(mainWindow),
      paramWindow_(paramWindow) {
  setObjectName("ApproxWindow");
  setWindowTitle("Hodgkin-Huxley approximations");
  // The main window is the program: closing it ends it, whatever this window does.
  setAttribute(Qt::WA_QuitOnClose, false);
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget;
  pages_->setObjectName("pages");
  // The page indices that OnPageChanged receives follow this order of tabs.
  pages_->addTab(BuildCoefficientPage(), "Set initial coefficients and solve reverse problem");
  pages_->addTab(BuildSpikePage(), "Simulate spikes");
  pages_->addTab(BuildFigurePages(), "View figures");
  pages_->addTab(BuildApproximationPages(), "View approximations");
  layout->addWidget(pages_, 1);
  details_ = new QPushButton(kShowDetails);
  details_->setObjectName("details");
  details_->setToolTip("Bring the main window and the parameter window into view, or move them away");
  connect(details_, &QPushButton::clicked, this, &ApproxWindow::ToggleDetails);
  layout->addWidget(details_);
  connect(pages_, &QTabWidget::currentChanged, this, &ApproxWindow::OnPageChanged);

  // The boxes' state at program start is the Simplex menu's.
  const ApproxChecks start = ApproxChecksFor(ApproxIon::Na);
  // Each field follows its box, so an unchecked coefficient cannot be edited.
  for (int i = 0; i < kApproxNaRows; ++i) naBoxes_[i]->setChecked(start.Na[i]);
  for (int i = 0; i < kApproxKRows; ++i) kBoxes_[i]->setChecked(start.K[i]);
  for (int i = 0; i < kApproxNaRows; ++i) naFields_[i]->setEnabled(start.Na[i]);
  for (int i = 0; i < kApproxKRows; ++i) kFields_[i]->setEnabled(start.K[i]);
  // Fills every field from the session before the window is first shown.
  ShowFields();
  resize(1100, 720);
}

// Registers the button in buttons_, which SetBusy switches as a group and Button searches by
// object name.
QPushButton* ApproxWindow::AddButton(const QString& name, const QString& caption, const QString& hint) {
  auto* b = new QPushButton(caption);
  b->setObjectName(name);
  b->setToolTip(hint);
  buttons_.append(b);
  return b;
}

// Stop is kept out of buttons_, so it is matched by name first. Unknown names give nullptr.
QPushButton* ApproxWindow::Button(const QString& name) const {
  if (name == "Stop") return stop_;
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

NumberField* ApproxWindow::SpikeField(const QString& name) const {
  for (NumberField* f : spikeFields_)
    if (f->name() == name) return f;
  return nullptr;
}

// The three own charts answer to their object names directly. Any other name, such as a figure
// chart's, is looked up among the child widgets.
RunChart* ApproxWindow::Chart(const QString& name) const {
  if (name == "model and experiment") return modelExp_;
  if (name == "voltage") return voltage_;
  if (name == "gates") return gates_;
  return findChild<RunChart*>(name);
}

// ---- Pages -----------------------------------------------------------------------

QWidget* ApproxWindow::BuildCoefficientPage() {
  auto* page = new QWidget;
  auto* outer = new QHBoxLayout(page);
  auto* side = new QVBoxLayout;
  outer->addLayout(side);

  // Builds one group as a grid of box-and-field pairs, two pairs per row: item i goes to row i/2,
  // left pair when i is even, so item 4 lands in row 2, left. boxes[i] and fields[i] follow the
  // group's row order, which ShowFields relies on when it indexes the groups.
  auto group = [this](const QString& title, auto rows, auto& boxes, auto& fields) {
    auto* box = new QGroupBox(title);
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(2);
    int i = 0;
    for (const ApproxCoefficient& c : rows) {
      const ParamInfo* p = FindParam(c.param);
      auto* check = new QCheckBox(Q(c.caption));
      // The first six characters of the title keep same-captioned boxes apart: "for Na" versus
      // "for K:".
      check->setObjectName(title.left(6) + Q(c.caption));
      // A parameter with a display factor other than 1 steps by 1; the rest, and unknown
      // parameters, step by 0.01.
      auto* field = new NumberField(Q(c.param), c.decimals, p && p->displayFactor != 1 ? 1 : 0.01);
      field->setToolTip(Q(c.param) + (p && !p->displayUnit.empty() ? ", " + Q(p->displayUnit) : QString()));
      grid->addWidget(check, i / 2, (i % 2) * 2);
      grid->addWidget(field, i / 2, (i % 2) * 2 + 1);
      // A click applies the whole page, so the values typed into the fields are written along with
      // the new checks.
      connect(check, &QCheckBox::clicked, this, [this] { ApplyPage(); });
      // An edit writes its own parameter at once.
      connect(field, &NumberField::Edited, this, [this](const QString& param, double v) { WriteField(param, v); });
      boxes[i] = check;
      fields[i] = field;
      ++i;
    }
    return box;
  };
  side->addWidget(group("for Na:", ApproxNaGroup(), naBoxes_, naFields_));
  side->addWidget(group("for K:", ApproxKGroup(), kBoxes_, kFields_));

  auto* ion = new QGroupBox("Fit sodium or potassium?");
  auto* ionRow = new QHBoxLayout(ion);
  na_ = new QRadioButton("Na");
  na_->setObjectName("ion Na");
  k_ = new QRadioButton("K");
  k_->setObjectName("ion K");
  // Na starts checked, matching the Na defaults the constructor loads into the boxes.
  na_->setChecked(true);
  // The button group makes the two radios exclusive.
  auto* ions = new QButtonGroup(this);
  ions->addButton(na_);
  ions->addButton(k_);
  ionRow->addWidget(na_);
  ionRow->addWidget(k_);
  // Connected to clicked, not toggled, so only the user's choice reaches OnIonChosen; setChecked
  // does not emit clicked.
  connect(na_, &QRadioButton::clicked, this, [this] { OnIonChosen(ApproxIon::Na); });
  connect(k_, &QRadioButton::clicked, this, [this] { OnIonChosen(ApproxIon::K); });
  side->addWidget(ion);

  auto* form = new QFormLayout;
  tolerance_ = new NumberField("Tolerance", 5, 0.001);
  // Zero is allowed; the tooltip gives its meaning.
  tolerance_->SetLimits(0, 1e6);
  tolerance_->setToolTip("Relative spread of the simplex values at which the fit ends (0: 1e-4)");
  form->addRow("Tolerance=", tolerance_);
  curve_ = new QSpinBox;
  curve_->setObjectName("Curve number");
  // Allows up to ten times kMaxFit; OnCurveChanged rejects any number that is not a curve of the
  // session.
  curve_->setRange(0, kMaxFit * 10);
  curve_->setValue(1);
  // Without keyboard tracking, typing "10" emits one valueChanged at the end rather than one for
  // "1", so no clamp run starts for the partial value.
  curve_->setKeyboardTracking(false);
  curve_->setToolTip("Run the model against this recorded curve");
  connect(curve_, &QSpinBox::valueChanged, this, &ApproxWindow::OnCurveChanged);
  form->addRow("Curve number: ", curve_);
  side->addLayout(form);
  fileLabel_ = new ElidedLabel("File name: ");
  fileLabel_->setObjectName("File name");
  side->addWidget(fileLabel_);
  // Mirror copies the main window's "Step, Residual=" text here, and Guarded writes error messages
  // here too.
  status_ = new QLabel("Step, Residual=");
  status_->setObjectName("Step, Residual=");
  status_->setWordWrap(true);
  side->addWidget(status_);

  auto* buttons = new QGridLayout;
  QPushButton* solve = AddButton(kSolve, kSolve, "Fit the checked coefficients to the curves of the chosen ion");
  connect(solve, &QPushButton::clicked, this, &ApproxWindow::OnSolve);
  // Starts disabled and is kept out of buttons_, so SetBusy does not switch it.
  stop_ = new QPushButton("Stop");
  stop_->setObjectName("Stop");
  stop_->setToolTip("Stop the fit (or a run) after the iteration in progress");
  stop_->setEnabled(false);
  QPushButton* squid = AddButton("Set parameters from Hodgkin-Huxley model",
                                 "Set parameters from Hodgkin-Huxley model",
                                 "Start from the squid axon's own kinetics; the fit then compares the first curve");
  connect(squid, &QPushButton::clicked, this, &ApproxWindow::OnSquid);
  QPushButton* file = AddButton("from file", "Set parameters from file " + kFileName,
                                "The built-in configuration with its fitted Na and K coefficients");
  connect(file, &QPushButton::clicked, this, &ApproxWindow::OnFromFile);
  buttons->addWidget(solve, 0, 0);
  buttons->addWidget(stop_, 0, 1);
  buttons->addWidget(squid, 1, 0, 1, 2);
  buttons->addWidget(file, 2, 0, 1, 2);
  side->addLayout(buttons);
  side->addStretch();

  modelExp_ = new RunChart("ms", "g, mS/cm^2");
  modelExp_->setObjectName("model and experiment");
  modelExp_->AddSeries("Model", QColor(200, 0, 0));
  modelExp_->AddSeries("Experiment", QColor(0, 0, 200));
  outer->addWidget(modelExp_, 1);
  return page;
}

QWidget* ApproxWindow::BuildSpikePage() {
  auto* page = new QWidget;
  auto* outer = new QHBoxLayout(page);
  auto* side = new QVBoxLayout;
  outer->addLayout(side);
  auto* form = new QFormLayout;
  // Fields join spikeFields_ in the order they are added, current first; ApplyPage writes them in
  // that order.
  auto add = [&](const QString& param, const QString& caption, int decimals, double increment) {
    auto* field = new NumberField(param, decimals, increment);
    form->addRow(caption, field);
    spikeFields_.append(field);
    connect(field, &NumberField::Edited, this, [this](const QString& name, double v) { WriteField(name, v); });
  };
  add(kInjected, " I injected,  uA/cm^2:", 3, 0.5);
  for (const SpikeRow& f : kSpikeFields) add(f.param, f.caption, f.decimals, f.increment);
  side->addLayout(form);
  QPushButton* run = AddButton("Run", "Run", "Simulate the membrane with these conductances and the fitted kinetics");
  connect(run, &QPushButton::clicked, this, &ApproxWindow::OnRun);
  QPushButton* values = AddButton("values from file", "Set gNa, gK, gL, VL from file " + kFileName,
                                  "The conductances of the spike experiments");
  connect(values, &QPushButton::clicked, this, &ApproxWindow::OnSpikeConductances);
  side->addWidget(run);
  side->addWidget(values);
  auto* equation = new QLabel(
      "C dV/dt = I - gNa m<sup>3</sup>h (V - VNa) - gK n<sup>4</sup> (V - VK) - gL (V - VL)<br>"
      "dx/dt = &alpha;<sub>x</sub>(V) (1 - x) - &beta;<sub>x</sub>(V) x,&nbsp; x = m, h, n");
  equation->setObjectName("membrane equation");
  equation->setTextFormat(Qt::RichText);
  equation->setWordWrap(true);
  side->addWidget(equation);
  side->addStretch();

  auto* charts = new QVBoxLayout;
  voltage_ = new RunChart("ms", "mV");
  voltage_->setObjectName("voltage");
  voltage_->AddSeries(" V ", QColor(0, 0, 200));
  gates_ = new RunChart("ms", "units");
  gates_->setObjectName("gates");
  gates_->AddSeries("m", QColor(200, 0, 0));
  gates_->AddSeries("h", QColor(0, 150, 0));
  gates_->AddSeries("n", QColor(0, 0, 200));
  // Gates lie between 0 and 1, so the axis is fixed rather than scaled to the data.
  gates_->FixLeftRange(0, 1);
  charts->addWidget(voltage_, 1);
  charts->addWidget(gates_, 1);
  outer->addLayout(charts, 1);
  return page;
}

QWidget* ApproxWindow::BuildFigurePages() {
  // The recorded curves themselves, read from the built-in data set.
  struct Figure {
    const char* title;
    const char* name;
    std::vector<std::pair<ApproxIon, int>> curves;
    const char* note;
  };
  // Each pair names an ion and a curve number for ReadApproxCurve; the notes describe the
  // protocols of those curves.
  const Figure figures[] = {
      {"Na and K activation", "figure activation",
       {{ApproxIon::Na, 1}, {ApproxIon::Na, 2}, {ApproxIon::Na, 3}, {ApproxIon::Na, 4},
        {ApproxIon::K, 1}, {ApproxIon::K, 2}, {ApproxIon::K, 3}, {ApproxIon::K, 4}},
       "Steps from rest (-60 mV) to -40, -20, 0 and +20 mV. The sodium conductance rises within a millisecond and "
       "falls again while the step lasts (inactivation); the potassium conductance rises with a delay, S-shaped, "
       "as long as the 4.68 ms step lasts, and falls slowly after it."},
      {"Na and K de-activation", "figure deactivation",
       {{ApproxIon::Na, 6}, {ApproxIon::K, 6}, {ApproxIon::K, 7}},
       "Short steps to 0 mV, then back to rest: after the step the conductances fall at the rate of rest. The "
       "sodium conductance falls at once (m closes fast), the potassium conductance slowly (n closes slowly)."},
      {"Na inactivation", "figure inactivation",
       {{ApproxIon::Na, 7}, {ApproxIon::Na, 8}, {ApproxIon::Na, 9}, {ApproxIon::Na, 10}},
       "A step to 0 mV held, and two short steps to 0 mV at growing intervals: the second step finds part of the "
       "sodium channels still inactivated, and its peak recovers as the interval grows (h recovers at rest)."},
  };
  auto* tabs = new QTabWidget;
  tabs->setObjectName("figures");
  for (const Figure& f : figures) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* chart = new RunChart("ms", "g, mS/cm^2");
    chart->setObjectName(f.name);
    for (const auto& [ion, k] : f.curves) {
      try {
        // Read once while the window is built; the figures are not read again later.
        const ApproxCurve c = ReadApproxCurve(session_, ion, k);
        const QString caption = Q(c.file);
        // When two entries name the same file, the series is added once and both curves' points go
        // into it.
        if (!chart->HasSeries(caption))
          chart->AddSeries(caption, ion == ApproxIon::Na ? QColor::fromHsv(k * 36 % 360, 220, 200)
                                                         : QColor::fromHsv((k * 36 + 180) % 360, 160, 130));
        std::vector<QPointF> points;
        points.reserve(c.t_ms.size());
        // Pairs each time with its conductance as one point.
        for (size_t i = 0; i < c.t_ms.size(); ++i) points.emplace_back(c.t_ms[i], c.g[i]);
        chart->Append(caption, points);
      } catch (const Error& e) {
        // A data folder without the file: the figure says so and shows the rest.
        layout->addWidget(new QLabel(Q(e.what())));
      }
    }
    // One refresh after every curve of the figure has been appended.
    chart->Refresh();
    auto* note = new QLabel(f.note);
    note->setWordWrap(true);
    layout->addWidget(chart, 1);
    layout->addWidget(note);
    tabs->addTab(page, f.title);
  }
  return tabs;
}

// Static HTML only: nothing here reads the session, so these texts do not follow changes to the
// coefficients.
QWidget* ApproxWindow::BuildApproximationPages() {
  auto* tabs = new QTabWidget;
  tabs->setObjectName("approximations");
  tabs->addTab(Text("<h3>Sodium: g<sub>Na</sub> m<sup>3</sup>h</h3>"
                    "<p>The sodium conductance is the slow Na slot of the model, "
                    "g = gNaR m<sup>3</sup> h, with u = V - Tr_NaR (mV from rest) and rates per ms:</p>"
                    "<pre>"
                    "alpha_m = a1 (a2 - u) / (exp((a2 - u)/a3) - 1)\n"
                    "beta_m  = b1 exp(-u/b3)\n"
                    "alpha_h = c1 exp(-u/c3)\n"
                    "beta_h  = d1 / (exp((d2 - u)/d3) + 1)\n"
                    "dm/dt = alpha_m (1 - m) - beta_m m,   dh/dt = alpha_h (1 - h) - beta_h h"
                    "</pre>"
                    "<p>The squid axon of Hodgkin and Huxley (1952) has a1 = 0.1, a2 = 25, a3 = 10, b1 = 4, b3 = 18, "
                    "c1 = 0.07, c3 = 20, d1 = 1, d2 = 30, d3 = 10 and gNa = 120 mS/cm<sup>2</sup>. Under a clamp "
                    "step m rises fast and h falls slowly, so m<sup>3</sup>h rises and falls: the transient "
                    "sodium conductance. VNa enters the current only; the conductance read-out divides the "
                    "current by V - VNa.</p>"),
               "Na");
  tabs->addTab(Text("<h3>Potassium: g<sub>K</sub> n<sup>4</sup></h3>"
                    "<pre>"
                    "alpha_n = a1 (a2 - u) / (exp((a2 - u)/a3) - 1)\n"
                    "beta_n  = b1 exp((b2 - u)/b3)\n"
                    "dn/dt = alpha_n (1 - n) - beta_n n"
                    "</pre>"
                    "<p>The squid axon has a1 = 0.01, a2 = 10, a3 = 10, b1 = 0.125, b2 = 0, b3 = 80 and "
                    "gK = 36 mS/cm<sup>2</sup>. The fourth power gives the delayed, S-shaped rise and the "
                    "exponential fall after the step. b2 is left out of the fit: b1 exp((b2 - u)/b3) = "
                    "b1 exp(b2/b3) exp(-u/b3), so it only rescales beta_n as b1 does.</p>"),
               "K");
  tabs->addTab(Text("<h3>The reverse problem</h3>"
                    "<p>The kinetics are known in form, not in their coefficients. The model is run in voltage "
                    "clamp under the protocol of every recorded curve of the chosen ion (10 for sodium, 7 for "
                    "potassium) and its conductance compared with the curve, step by step:</p>"
                    "<pre>R_k = sqrt( sum_i (g_recorded(t_i) - g_model(t_i))^2 / n )\n"
                    "F = sum_k R_k / w_k</pre>"
                    "<p>w_k weighs the curves. The downhill simplex method of Nelder and Mead moves the checked "
                    "coefficients until the spread of F over the simplex falls below Tolerance (1e-4 when 0). "
                    "Each evaluation of F runs every curve once; the status line shows the evaluation count and "
                    "the best F. Stop ends the search after the iteration in progress and keeps the best point. "
                    "\"Set parameters from Hodgkin-Huxley model\" starts from the squid axon's own "
                    "coefficients, which the curves were computed with; the fit then compares the first "
                    "curve alone until an ion is chosen again.</p>"),
               "How the reverse problem is solved?");
  return tabs;
}

// ---- Fields --------------------------------------------------------------------------

void ApproxWindow::ShowFields() {
  // Rows are matched by index to ApproxNaGroup and ApproxKGroup, in the order the group lambda
  // built them.
  for (int i = 0; i < kApproxNaRows; ++i) naFields_[i]->Show(ShownValue(session_, ApproxNaGroup()[i].param));
  for (int i = 0; i < kApproxKRows; ++i) kFields_[i]->Show(ShownValue(session_, ApproxKGroup()[i].param));
  // The current reads through the injected-density pair; every other spike field reads by its
  // parameter name.
  for (NumberField* f : spikeFields_)
    f->Show(f->name() == kInjected ? InjectedDensityShown(session_) : ShownValue(session_, f->name().toStdString()));
  tolerance_->Show(session_.settings.Tolerance);
}

void ApproxWindow::WriteField(const QString& param, double shown) {
  // Dropped while busy, since the worker has the session then. The fields are refreshed even after
  // a failed write, so the edited field returns to the session's value.
  if (busy_) return;
  Guarded([&] {
    if (param == kInjected)
      SetInjectedDensityShown(session_, shown);
    else
      SetShownValue(session_, param.toStdString(), shown);
  });
  // A value shown twice (gNa and gK on both pages) stays the same in both.
  ShowFields();
}

// The checks go first, then the coefficient fields, then the spike fields. gNa and gK appear on
// both pages, so when both differ from the session, the spike page's value is the one that stays.
void ApproxWindow::ApplyPage() {
  if (busy_) return;
  ApproxChecks checks;
  for (int i = 0; i < kApproxNaRows; ++i) checks.Na[i] = naBoxes_[i]->isChecked();
  for (int i = 0; i < kApproxKRows; ++i) checks.K[i] = kBoxes_[i]->isChecked();
  // The boxes' states reach the session before any field value is written.
  ApplyApproxChecks(session_, checks);
  // A field whose shown value is the session's, to its decimals, is left
  // alone: writing the rounded text back would cut a fitted coefficient to
  // three or four decimals at every click.
  auto write = [this](NumberField* f) {
    const double scale = std::pow(10.0, f->decimals());
    const double stored = f->name() == kInjected ? InjectedDensityShown(session_) : ShownValue(session_, f->name().toStdString());
    // Example with 3 decimals: a stored 0.12345 shows as 0.123. A field value of 0.123 is within
    // 0.0005 of that, so nothing is written and 0.12345 survives.
    if (std::abs(f->value() - std::round(stored * scale) / scale) < 0.5 / scale) return;
    if (f->name() == kInjected)
      SetInjectedDensityShown(session_, f->value());
    else
      SetShownValue(session_, f->name().toStdString(), f->value());
  };
  Guarded([&] {
    for (NumberField* f : naFields_) write(f);
    for (NumberField* f : kFields_) write(f);
    // The current first, then the spike page's conductances over the groups'.
    for (NumberField* f : spikeFields_) write(f);
  });
  // The fields follow the new checks, and ShowFields then shows what the session holds after the
  // writes.
  for (int i = 0; i < kApproxNaRows; ++i) naFields_[i]->setEnabled(checks.Na[i]);
  for (int i = 0; i < kApproxKRows; ++i) kFields_[i]->setEnabled(checks.K[i]);
  ShowFields();
  // The boxes are the Simplex menu's items.
  if (hooks_.refreshMain) hooks_.refreshMain();
}

// Returns false after an Error so callers can stop; other exception types are not caught here. The
// message goes to the status label and, when that hook is set, to showError.
bool ApproxWindow::Guarded(const std::function<void()>& op) {
  try {
    op();
    return true;
  } catch (const Error& e) {
    status_->setText(Q(e.what()));
    if (hooks_.showError) hooks_.showError(Q(e.what()));
    return false;
  }
}

// ---- Commands ------------------------------------------------------------------------

void ApproxWindow::OnIonChosen(ApproxIon ion) {
  // SelectApproxIon runs first, so NSmpls below is already the new ion's curve count. The boxes
  // then take that ion's defaults, and ApplyPage writes them.
  if (busy_) return;
  SelectApproxIon(session_, ion);
  const ApproxChecks checks = ApproxChecksFor(ion);
  for (int i = 0; i < kApproxNaRows; ++i) naBoxes_[i]->setChecked(checks.Na[i]);
  for (int i = 0; i < kApproxKRows; ++i) kBoxes_[i]->setChecked(checks.K[i]);
  // Fewer curves: the number shown stays one of them.
  if (curve_->value() > session_.inputs().samples.NSmpls) {
    // The blocker keeps setValue from starting OnCurveChanged's clamp run, so Smpl is set by hand
    // instead. Example: curve 9 shown and an ion with 7 curves chosen: the field and Smpl both
    // become 7.
    const QSignalBlocker block(curve_);
    curve_->setValue(session_.inputs().samples.NSmpls);
    session_.inputs().samples.Smpl = session_.inputs().samples.NSmpls;
  }
  ApplyPage();
  if (hooks_.refreshMain) hooks_.refreshMain();
}

void ApproxWindow::OnSolve() {
  if (busy_) return;
  if (hooks_.showFitLayout) hooks_.showFitLayout();
  QPushButton* solve = Button(kSolve);
  // The caption reads kInProcess until the after-callback restores it, whether the fit succeeded
  // or failed.
  solve->setText(kInProcess);
  // The fit runs on the worker and changes the session. The fields show its result once
  // SetBusy(false) calls ShowFields.
  hooks_.start(kSolve, [this] { SolveReverseProblem(session_); },
               [solve](const QString&) { solve->setText(kSolve); });
}

void ApproxWindow::OnCurveChanged(int n) {
  if (busy_) return;
  // A number that is not a curve is reverted with signals blocked, so the revert does not enter
  // this slot again.
  if (!IsApproxCurve(session_, n)) {
    // Not one of the curves: the field shows the current one again.
    const QSignalBlocker block(curve_);
    curve_->setValue(session_.inputs().samples.Smpl);
    return;
  }
  hooks_.start(
      "Curve number",
      [this, n] {
        // The sample index changes inside the job, together with the clamp run that uses it.
        session_.inputs().samples.Smpl = n;
        RunClamp(session_);
      },
      [this, n](const QString& error) {
        // The label changes only after a successful run; n is captured because the callback runs
        // after this slot has returned.
        if (error.isEmpty()) fileLabel_->SetFullText("File name: " + Q(session_.inputs().samples.SmplFile[n]));
      });
}

void ApproxWindow::OnRun() {
  if (busy_) return;
  session_.run.n_Draw = 2;
  hooks_.start("Run", [this] { RunClamp(session_); }, {});
}

void ApproxWindow::OnSquid() {
  if (busy_) return;
  // The fields and the main window are refreshed even when the call threw, showing whatever the
  // session holds.
  Guarded([this] { SetHHApproxFromSquid(session_); });
  ShowFields();
  if (hooks_.refreshMain) hooks_.refreshMain();
}

void ApproxWindow::OnFromFile() {
  if (busy_) return;
  // A failure returns before the fields or the ion change.
  if (!Guarded([this] { SetApproxFromFile(session_); })) return;
  ShowFields();
  // The built-in configuration fits sodium: a choice of K left standing would
  // run the K protocols on the Na current.
  na_->setChecked(true);
  // setChecked does not emit clicked, so the ion change is made by calling the handler directly.
  OnIonChosen(ApproxIon::Na);
}

void ApproxWindow::OnSpikeConductances() {
  if (busy_) return;
  Guarded([this] { SetApproxSpikeConductances(session_); });
  ShowFields();
  if (hooks_.refreshMain) hooks_.refreshMain();
}

void ApproxWindow::OnPageChanged(int page) {
  // page_ still names the old page here, so leaving the coefficient page applies its boxes and
  // fields before anything else.
  if (page_ == kCoefficientPage && page != kCoefficientPage) ApplyPage();
  page_ = page;
  // On entering the coefficient page the curve number goes back to 1 with signals blocked, so no
  // clamp run starts. The spike page's fields are shown after EnterSpikePage, so they show what it
  // set.
  if (page == kCoefficientPage) {
    ShowFields();
    EnterCoefficientPage(session_);
    const QSignalBlocker block(curve_);
    curve_->setValue(1);
  } else if (page == kSpikePage) {
    EnterSpikePage(session_);
    ShowFields();
  }
  if (hooks_.refreshMain) hooks_.refreshMain();
}

// Shows the details only when the caption says so and the main window sits right of kWindowShift.
// Every other case moves it right by the shift and hides the parameter window. Example: at x =
// 1300 with "Show" on the caption, the main window moves to 300 and the parameter window shows; at
// x = 800 it moves to 1800.
void ApproxWindow::ToggleDetails() {
  const QPoint at = mainWindow_->pos();
  if (details_->text() == kShowDetails && at.x() > kWindowShift) {
    mainWindow_->move(at.x() - kWindowShift, at.y());
    paramWindow_->show();
    details_->setText(kHideDetails);
  } else {
    mainWindow_->move(at.x() + kWindowShift, at.y());
    paramWindow_->hide();
    details_->setText(kShowDetails);
  }
}

void ApproxWindow::ShowInFront() {
  // Moves the main window right by the shift wherever it is. The caption is reset, so the next
  // toggle may bring it back.
  mainWindow_->move(mainWindow_->pos().x() + kWindowShift, mainWindow_->pos().y());
  paramWindow_->hide();
  details_->setText(kShowDetails);
  show();
  raise();
  activateWindow();
}

// ---- Busy state and mirrored curves --------------------------------------------------

void ApproxWindow::SetBusy(bool busy) {
  // busy_ is what every handler checks. The tab bar is locked, so the page cannot change during a
  // job. The coefficient fields are all disabled while busy and afterwards follow their boxes
  // again. ShowFields then shows what the job left in the session.
  busy_ = busy;
  for (QCheckBox* b : naBoxes_) b->setEnabled(!busy);
  for (QCheckBox* b : kBoxes_) b->setEnabled(!busy);
  for (NumberField* f : spikeFields_) f->setEnabled(!busy);
  for (QPushButton* b : buttons_) b->setEnabled(!busy);
  na_->setEnabled(!busy);
  k_->setEnabled(!busy);
  curve_->setEnabled(!busy);
  pages_->tabBar()->setEnabled(!busy);
  if (busy) {
    for (NumberField* f : naFields_) f->setEnabled(false);
    for (NumberField* f : kFields_) f->setEnabled(false);
    return;
  }
  for (int i = 0; i < kApproxNaRows; ++i) naFields_[i]->setEnabled(naBoxes_[i]->isChecked());
  for (int i = 0; i < kApproxKRows; ++i) kFields_[i]->setEnabled(kBoxes_[i]->isChecked());
  ShowFields();
}

void ApproxWindow::Mirror(const ObserverBatch& b) {
  // Each main-window series listed in kMirrored goes, by its target index, to one of these three
  // charts under this window's caption. Example: chart kGates1, series "hhR" is appended to gates_
  // as "h". A cleared chart empties every mirrored copy taken from it, and a cleared series
  // empties only its own copy before appending.
  RunChart* const targets[] = {modelExp_, voltage_, gates_};
  for (const std::string& c : b.clearedCharts)
    for (const MirroredSeries& m : kMirrored)
      if (m.chart == c) targets[m.target]->Clear(m.mine);
  for (const SeriesBatch& s : b.series) {
    for (const MirroredSeries& m : kMirrored) {
      if (m.chart != s.chart || m.series != s.series) continue;
      if (s.cleared) targets[m.target]->Clear(m.mine);
      targets[m.target]->Append(m.mine, s.points);
    }
  }
  // Only the "Step, Residual=" label is taken over; other labels are ignored.
  for (const auto& [label, text] : b.labels)
    if (label == "Step, Residual=") status_->setText(Q(text));
  // All three charts are refreshed once per batch, whether or not anything reached them.
  for (RunChart* c : targets) c->Refresh();
}

bool ApproxWindow::event(QEvent* e) {
  // Values changed in the other windows show here when the user comes back.
  if (e->type() == QEvent::WindowActivate && !busy_) ShowFields();
  return QWidget::event(e);
}

void ApproxWindow::closeEvent(QCloseEvent* event) {
  // The front page stands for the program: closing it closes the main window.
  event->accept();
  // Closing the main window runs its own close handling, which ends the program.
  mainWindow_->close();
}

}  // namespace hhlab::ui
