#include "ui/act_inact_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "analyses/act_inact.h"
#include "ui/point_chart.h"

namespace hhlab::ui {

namespace {

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

struct ChartSpec {
  std::string_view name;
  const char* bottom;
  const char* left;
  double leftMax;
  std::initializer_list<std::pair<const char*, QColor>> series;
};

}  // namespace

ActInactWindow::ActInactWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form4");
  setWindowTitle("Activation and inactivation");
  auto* outer = new QHBoxLayout(this);
  auto* side = new QVBoxLayout;
  outer->addLayout(side);

  AddButton("Button3", "Максимумы g и I",
            "Построить зависимости максимальных проводимостей и токов от потенциала фиксации",
            {"Save g to file", "Save I to file"});
  AddButton("Button1", "I/I_max, g/g_max", "Обезразмерить", {"Save g/g_max to file", "Save I/I_max to file"});
  AddButton("Button2", "Модельные m^3, h", "", {"Save m^3, h to file"});
  AddButton("Button5", "tau_m, tau_h", "Модельные tau для m и h", {"Save tau_m, tau_h to file"});
  AddButton("Button4", " Clear All ", "", {});
  AddButton("Button7", " Stop ", "Остановить вычисления максимумов g и I", {});
  for (const char* name : {"Button3", "Button1", "Button2", "Button5", "Button4", "Button7"})
    side->addWidget(buttons_.value(name));
  connect(Button("Button3"), &QPushButton::clicked, this, &ActInactWindow::PeaksRequested);
  connect(Button("Button1"), &QPushButton::clicked, this, &ActInactWindow::UnscaleRequested);
  connect(Button("Button2"), &QPushButton::clicked, this, &ActInactWindow::M3HRequested);
  connect(Button("Button5"), &QPushButton::clicked, this, &ActInactWindow::TausRequested);
  connect(Button("Button4"), &QPushButton::clicked, this, &ActInactWindow::ClearRequested);
  connect(Button("Button7"), &QPushButton::clicked, this, &ActInactWindow::StopRequested);
  Button("Button7")->setEnabled(false);
  status_ = new QLabel;
  status_->setObjectName("actInactStatus");
  status_->setWordWrap(true);
  side->addWidget(status_);
  side->addStretch();

  // Curves that the specification puts on a right axis share the left one
  // here: after normalisation every curve of a chart lies in 0..1 anyway.
  const ChartSpec specs[] = {
      {kPeakCurvesChart, "V, mV", "I/Imax; g/gmax, m^3, h", 1,
       {{"g/gMax", Qt::blue}, {"I/IMax", Qt::red}, {"m_inf^3", Qt::darkBlue}, {"h_inf", Qt::darkRed},
        {"m^3, exp", Qt::cyan}, {"h, exp", Qt::magenta}}},
      {kPeakValuesChart, "V, mV", "I Peak", 1,
       {{"BAX, exp.", Qt::black}, {"BAX, inact.", Qt::red}, {"BAX, act.", Qt::blue}}},
      {kTracesChart, "t, ms", "PSC", 1, {{"I(t)", Qt::blue}, {"I(t), exp.", Qt::black}}},
      {kTauMChart, "V, mV", "tau, ms; a, b", 1,
       {{"tau_m", Qt::blue}, {"alpha for tau_m", Qt::darkGreen}, {"beta for tau_m", Qt::darkYellow}}},
      {kTauHChart, "V, mV", "tau, ms; a, b", 1,
       {{"tau_h", Qt::red}, {"alpha for tau_h", Qt::darkGreen}, {"beta for tau_h", Qt::darkYellow}}},
  };
  auto* grid = new QGridLayout;
  int at = 0;
  for (const ChartSpec& spec : specs) {
    auto* chart = new PointChart(spec.bottom, spec.left, spec.leftMax);
    chart->setObjectName(Q(spec.name));
    for (const auto& [caption, colour] : spec.series) chart->AddSeries(caption, colour);
    charts_.insert(Q(spec.name), chart);
    grid->addWidget(chart, at / 2, at % 2);
    ++at;
  }
  outer->addLayout(grid, 1);
  resize(1100, 800);
}

QPushButton* ActInactWindow::AddButton(const QString& name, const QString& caption, const QString& hint,
                                       const QStringList& saveItems) {
  auto* b = new QPushButton(caption, this);
  b->setObjectName(name);
  if (!hint.isEmpty()) b->setToolTip(hint);
  buttons_.insert(name, b);
  if (saveItems.isEmpty()) return b;
  auto* menu = new QMenu(this);
  menu->setObjectName(name + "Popup");
  for (const QString& item : saveItems) {
    QAction* a = menu->addAction(item);
    a->setObjectName(item);
    connect(a, &QAction::triggered, this, [this, item] { emit SaveRequested(item); });
  }
  saveMenus_.insert(name, menu);
  b->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(b, &QPushButton::customContextMenuRequested, this,
          [b, menu](const QPoint& p) { menu->popup(b->mapToGlobal(p)); });
  return b;
}

QPushButton* ActInactWindow::Button(const QString& name) const { return buttons_.value(name); }

void ActInactWindow::SetBusy(bool busy, bool ownPeaks) {
  for (auto it = buttons_.begin(); it != buttons_.end(); ++it)
    it.value()->setEnabled(it.key() == "Button7" ? busy && ownPeaks : !busy);
  for (QMenu* m : saveMenus_) m->setEnabled(!busy);
}

void ActInactWindow::ShowOutcome(const QString& text) { status_->setText(text); }

void ActInactWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  emit Shown();
}

}  // namespace hhlab::ui
