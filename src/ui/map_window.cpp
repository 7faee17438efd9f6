/*
 * Builds the firing-rate map window: form fields that write into its own USMapSettings copy on
 * each edit, with the voltage levels going into the session's meas instead, the noise and show
 * choices, the Plot, Stop, Clear and Export buttons, and three charts. The Plot buttons only emit
 * StartRequested. The owner runs the map and reports back through SetBusy, ShowProgress and
 * ShowOutcome. Fields and buttons are later found by object name, so the names given here are the
 * keys that Field and Button look up.
 */
#include "ui/map_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/bubble_chart.h"
#include "ui/map_curve_chart.h"
#include "ui/number_field.h"
#include "ui/qt_text.h"

namespace hhlab::ui {

MapWindow::MapWindow(Session& s, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(s), settings_(MapDefaultsFor(s.NP.HH_type)) {
  setObjectName("Form9");
  setWindowTitle("Form9: Calculates Freq. etc. on (u,s) plane ");
  auto* outer = new QHBoxLayout(this);
  auto* side = new QVBoxLayout;
  outer->addLayout(side);
  choices_ = new QVBoxLayout;
  outer->addLayout(choices_);
  auto* form = new QFormLayout;
  side->addLayout(form);

  USMapSettings& m = settings_;
  // set is generic over the member-pointer type, so one helper serves every double field of
  // USMapSettings; the returned slot ignores the name that Edited carries.
  const auto set = [this](auto field) {
    return [this, field](const QString&, double v) { settings_.*field = v; };
  };
  // The cast drops any fraction; with zero decimals the spin box already holds whole numbers, so
  // nothing is lost in practice.
  const auto setInt = [this](int32_t USMapSettings::*field) {
    return [this, field](const QString&, double v) { settings_.*field = static_cast<int32_t>(v); };
  };
  connect(AddField(form, "Max Freq., Hz", "MaxFreq", 1, 10, m.MaxFreq), &NumberField::Edited, this,
          set(&USMapSettings::MaxFreq));
  NumberField* nue = AddField(form, "nue x nse =", "nue", 0, 1, m.nue);
  NumberField* nse = AddField(form, "", "nse", 0, 1, m.nse);
  // This replaces the ±1e9 range that AddField set, so a count below 1 cannot be entered;
  // SetLimits reports no clamped value.
  for (NumberField* f : {nue, nse}) f->SetLimits(1, 100000);  // a grid step needs an interval
  connect(nue, &NumberField::Edited, this, setInt(&USMapSettings::nue));
  connect(nse, &NumberField::Edited, this, setInt(&USMapSettings::nse));
  connect(AddField(form, "u_max, s_max =", "u_max", 3, 1, m.u_max), &NumberField::Edited, this,
          set(&USMapSettings::u_max));
  connect(AddField(form, "", "s_max", 4, 0.1, m.s_max), &NumberField::Edited, this, set(&USMapSettings::s_max));
  connect(AddField(form, "u_min, s_min =", "u_min", 3, 1, m.u_min), &NumberField::Edited, this,
          set(&USMapSettings::u_min));
  connect(AddField(form, "", "s_min", 4, 0.1, m.s_min), &NumberField::Edited, this, set(&USMapSettings::s_min));
  NumberField* spikes = AddField(form, "Max number of spikes", "maxSpikes", 0, 1, m.maxSpikes);
  // A map needs at least one spike per point, and t_end must stay above zero.
  spikes->SetLimits(1, 1e9);
  connect(spikes, &NumberField::Edited, this, setInt(&USMapSettings::maxSpikes));
  NumberField* tEnd = AddField(form, " t_end, ms ", "t_end_map", 1, 10, m.t_end_ms);
  tEnd->SetLimits(0.001, 1e9);
  connect(tEnd, &NumberField::Edited, this, set(&USMapSettings::t_end_ms));
  connect(AddField(form, "tt=d(gNMDA)/dV=", "tt", 3, 0.1, m.tt), &NumberField::Edited, this,
          set(&USMapSettings::tt));

  show_ = new QCheckBox("Show (u,s)-plot or not ");
  show_->setObjectName("showMap");
  show_->setChecked(true);
  // The box is checked before this connect, so settings_.show keeps its default until the user
  // toggles the box.
  connect(show_, &QCheckBox::toggled, this, [this](bool on) { settings_.show = on; });
  side->addWidget(show_);

  auto* noiseBox = new QGroupBox("Noise");
  auto* noiseLayout = new QVBoxLayout(noiseBox);
  noise_ = new QButtonGroup(this);
  int id = 0;
  for (const char* item : {"no Noise", "Noise-current", "Noise-conductances"}) {
    auto* b = new QRadioButton(item);
    b->setObjectName(item);
    // Ids 0, 1, 2 follow the order of the list and are cast directly to MapNoise on a click, so
    // the list order decides which MapNoise value each button sets.
    noise_->addButton(b, id++);
    noiseLayout->addWidget(b);
  }
  // setChecked emits no idClicked, so settings_.noise keeps its default until a button is clicked.
  noise_->button(0)->setChecked(true);
  connect(noise_, &QButtonGroup::idClicked, this, [this](int k) { settings_.noise = static_cast<MapNoise>(k); });
  side->addWidget(noiseBox);

  // Levels the spike measurement reads at every step of any run.
  auto* limits = new QGroupBox(" Voltage limits: ");
  auto* limitsForm = new QFormLayout(limits);
  // These slots write into session_.meas rather than settings_, so a level applies at once to
  // every later run of the session, not only to maps.
  const auto level = [this](double Measurement::*field) {
    return [this, field](const QString&, double v) { session_.meas.*field = v; };
  };
  connect(AddField(limitsForm, "Limit for Vav, mV", "VavLimit", 1, 1, s.meas.VavLimit), &NumberField::Edited, this,
          level(&Measurement::VavLimit));
  connect(AddField(limitsForm, "Level for avPSC, mV", "PSCLevel", 1, 1, s.meas.PSCLevel), &NumberField::Edited,
          this, level(&Measurement::PSCLevel));
  connect(AddField(limitsForm, "Level for WidthAP, mV", "WidthLevel", 1, 1, s.meas.WidthLevel),
          &NumberField::Edited, this, level(&Measurement::WidthLevel));
  connect(AddField(limitsForm, "Start of spike, mV", "SpikeLevel", 1, 1, s.meas.SpikeLevel), &NumberField::Edited,
          this, level(&Measurement::SpikeLevel));
  side->addWidget(limits);

  auto* buttons = new QGridLayout;
  // Each caption is also the button's object name, and Button looks the buttons up by it, so
  // renaming a caption means changing every Button("...") call too.
  const char* captions[] = {"Plot Frequency(u,s)", "Plot Frequency(Ge,Gi)", "Stop", "Clear", "Export picture..."};
  for (int k = 0; k < 5; ++k) {
    auto* b = new QPushButton(captions[k]);
    b->setObjectName(captions[k]);
    // k / 2 and k % 2 lay five buttons out in two columns: Plot(u,s) and Plot(Ge,Gi) on row 0,
    // Stop and Clear on row 1, Export alone on row 2.
    buttons->addWidget(b, k / 2, k % 2);
  }
  side->addLayout(buttons);
  connect(Button("Plot Frequency(u,s)"), &QPushButton::clicked, this, [this] { emit StartRequested(MapMode::US); });
  connect(Button("Plot Frequency(Ge,Gi)"), &QPushButton::clicked, this,
          [this] { emit StartRequested(MapMode::GeGi); });
  // Stop only emits a signal; MapWindows turns it into the observer's stop request.
  connect(Button("Stop"), &QPushButton::clicked, this, &MapWindow::StopRequested);
  connect(Button("Clear"), &QPushButton::clicked, this, &MapWindow::ClearCharts);
  connect(Button("Export picture..."), &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(this, "Export the (u,s) plane", "v(u_s).png", "PNG (*.png)");
    // An empty path means the dialog was cancelled; a failed save is reported on the status line.
    if (!path.isEmpty() && !ExportPicture(path)) ShowOutcome("Could not write '" + path + "'.");
  });
  // Stop stays disabled until SetBusy marks a run of this window's own map.
  Button("Stop")->setEnabled(false);
  Button("Stop")->setToolTip("Stop the map; the lines written so far are kept");

  status_ = AddAnalysisStatus(side, "mapStatus");
  side->addStretch();

  bubbles_ = new BubbleChart;
  fg_ = new MapCurveChart(Q(kMapFGChart), "u, muA/cm^2", "for F", "for G");
  fg_->AddSeries(Q(kMapFSeries), QColor(200, 0, 0), false);
  fg_->AddSeries(Q(kMapGSeries), QColor(0, 0, 200), true);
  voltages_ = new MapCurveChart(Q(kMapVChart), "u, mkA/cm^2", "mV", "V_Conv, mV");
  voltages_->AddSeries(Q(kMapVmaxSeries), QColor(200, 0, 0), false);
  voltages_->AddSeries(Q(kMapVminSeries), QColor(0, 0, 200), false);
  voltages_->AddSeries(Q(kMapVConvSeries), QColor(0, 140, 0), true);
  auto* charts = new QVBoxLayout;
  charts->addWidget(bubbles_, 2);
  auto* curves = new QHBoxLayout;
  curves->addWidget(fg_);
  curves->addWidget(voltages_);
  charts->addLayout(curves, 1);
  outer->addLayout(charts, 1);
  // Gives the bubble chart the plane of the initial settings, so it has its axes before any run.
  PrepareCharts(settings_);
  resize(1260, 720);  // within a 1280x800 screen
}

NumberField* MapWindow::AddField(QFormLayout* form, const QString& caption, const QString& name, int decimals,
                                 double increment, double value) {
  // Each field first gets wide default limits. Show sets the value without emitting Edited, so
  // filling a field does not write into the settings.
  auto* field = new NumberField(name, decimals, increment);
  field->SetLimits(-1e9, 1e9);
  field->Show(value);
  auto* label = new QLabel(caption);
  // The label's name gets a prefix, so it never shares the field's object name.
  label->setObjectName("map_caption_" + name);
  label->setBuddy(field);
  form->addRow(label, field);
  return field;
}

void MapWindow::AddChoices(QWidget* first, QWidget* second) {
  choices_->addWidget(first);
  choices_->addWidget(second);
  choices_->addStretch();
}

// findChild searches all descendants and returns null for an unknown name; ShowSettings
// dereferences the result without checking, so its names must match those given to AddField.
NumberField* MapWindow::Field(const QString& name) const { return findChild<NumberField*>(name); }

QPushButton* MapWindow::Button(const QString& caption) const { return findChild<QPushButton*>(caption); }

// Refreshes only the fields that showEvent can change, plus the session's voltage levels, which
// other windows may have changed; grid counts, minima, spikes, t_end and tt are left as shown.
void MapWindow::ShowSettings() {
  const USMapSettings& m = settings_;
  Field("MaxFreq")->Show(m.MaxFreq);
  Field("u_max")->Show(m.u_max);
  Field("s_max")->Show(m.s_max);
  Field("VavLimit")->Show(session_.meas.VavLimit);
  Field("PSCLevel")->Show(session_.meas.PSCLevel);
  Field("WidthLevel")->Show(session_.meas.WidthLevel);
  Field("SpikeLevel")->Show(session_.meas.SpikeLevel);
}

void MapWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // While a computation owns the session the fields stay as they are.
  if (!Button("Plot Frequency(u,s)")->isEnabled()) return;
  // The squid axon's window of the plane is put into the fields; other
  // families keep what the fields hold.
  if (session_.NP.HH_type == "Calmar") {
    const USMapSettings calmar = MapDefaultsFor("Calmar");
    settings_.u_max = calmar.u_max;
    settings_.s_max = calmar.s_max;
    settings_.MaxFreq = calmar.MaxFreq;
  }
  ShowSettings();
}

// PrepareCharts sets the plane to the given settings before a run, whereas ClearCharts only
// empties the bubbles and keeps the current plane.
void MapWindow::PrepareCharts(const USMapSettings& m) {
  bubbles_->SetPlane(m);
  fg_->ClearAll();
  voltages_->ClearAll();
}

void MapWindow::ClearCharts() {
  bubbles_->Clear();
  fg_->ClearAll();
  voltages_->ClearAll();
}

// Any job of the main window locks the fields and Plot buttons, while ownMap says the running job
// is this map. Only then is Stop enabled and the status line set running. The status is not reset
// when busy ends; the outcome is written by the caller.
void MapWindow::SetBusy(bool busy, bool ownMap) {
  for (NumberField* f : findChildren<NumberField*>()) f->setEnabled(!busy);
  for (QAbstractButton* b : noise_->buttons()) b->setEnabled(!busy);
  show_->setEnabled(!busy);
  Button("Plot Frequency(u,s)")->setEnabled(!busy);
  Button("Plot Frequency(Ge,Gi)")->setEnabled(!busy);
  Button("Stop")->setEnabled(busy && ownMap);
  if (busy && ownMap) {
    status_.Running();
  }
}

void MapWindow::ShowProgress(double fraction) { status_.Progress(fraction); }

void MapWindow::ShowOutcome(const QString& text) { status_.Outcome(text); }

// QImage::save picks the format from the suffix of path and returns false when the file cannot be
// written.
bool MapWindow::ExportPicture(const QString& path) { return bubbles_->Picture().save(path); }

}  // namespace hhlab::ui
