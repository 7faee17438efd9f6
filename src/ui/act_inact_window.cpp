/*
 * Builds the activation and inactivation window: a side column of buttons with a status label, and
 * five charts in a two-column grid described by a table of layouts. Buttons that carry save items
 * get a right-click pop-up whose actions emit SaveRequested with the item's caption. Each chart's
 * legend is detached and drawn as a boxed overlay that PlaceLegend sizes and positions. It is
 * placed again whenever the plot area changes, and MoveLegends steps a counter that LegendCornerOf
 * uses to override each chart's own corner. SetBusy gates the buttons and menus while a
 * computation runs, and showEvent re-emits Shown after the base handling.
 */
#include "ui/act_inact_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QFontMetricsF>
#include <QLegend>
#include <QLegendMarker>
#include <QMenu>
#include <QPen>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "analyses/act_inact.h"
#include "ui/point_chart.h"
#include "ui/qt_text.h"

namespace hhlab::ui {

namespace {


// One chart of the grid: name is both the key in charts_ and the object name, leftMax goes to the
// PointChart, and the series are added in the listed order with their colours.
struct ChartLayout {
  std::string_view name;
  const char* corner;  // where its legend box sits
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
  AddButton("Button6", "MoveLegends", "", {});
  AddButton("Button7", " Stop ", "Остановить вычисления максимумов g и I", {});
  // The side column shows the buttons in this order, which differs from the order AddButton
  // created them in.
  for (const char* name : {"Button3", "Button1", "Button2", "Button5", "Button4", "Button6", "Button7"})
    side->addWidget(buttons_.value(name));
  connect(Button("Button3"), &QPushButton::clicked, this, &ActInactWindow::PeaksRequested);
  connect(Button("Button1"), &QPushButton::clicked, this, &ActInactWindow::UnscaleRequested);
  connect(Button("Button2"), &QPushButton::clicked, this, &ActInactWindow::M3HRequested);
  connect(Button("Button5"), &QPushButton::clicked, this, &ActInactWindow::TausRequested);
  connect(Button("Button4"), &QPushButton::clicked, this, &ActInactWindow::ClearRequested);
  connect(Button("Button7"), &QPushButton::clicked, this, &ActInactWindow::StopRequested);
  connect(Button("Button6"), &QPushButton::clicked, this, &ActInactWindow::MoveLegends);
  // Stop starts disabled; SetBusy enables it only while this window's own peaks are computed.
  Button("Button7")->setEnabled(false);
  status_ = new QLabel;
  status_->setObjectName("actInactStatus");
  status_->setWordWrap(true);
  side->addWidget(status_);
  side->addStretch();

  // Every curve of a chart shares its left axis: after normalisation they
  // all lie in 0..1 anyway.
  const ChartLayout layouts[] = {
      {kPeakCurvesChart, "lb", "V, mV", "I/Imax; g/gmax, m^3, h", 1,
       {{"g/gMax", Qt::blue}, {"I/IMax", Qt::red}, {"m_inf^3", Qt::darkBlue}, {"h_inf", Qt::darkRed},
        {"m^3, exp", Qt::cyan}, {"h, exp", Qt::magenta}}},
      {kPeakValuesChart, "rt", "V, mV", "I Peak", 1,
       {{"BAX, exp.", Qt::black}, {"BAX, inact.", Qt::red}, {"BAX, act.", Qt::blue}}},
      {kTracesChart, "rt", "t, ms", "PSC", 1, {{"I(t)", Qt::blue}, {"I(t), exp.", Qt::black}}},
      {kTauMChart, "rt", "V, mV", "tau, ms; a, b", 1,
       {{"tau_m", Qt::blue}, {"alpha for tau_m", Qt::darkGreen}, {"beta for tau_m", Qt::darkYellow}}},
      {kTauHChart, "rt", "V, mV", "tau, ms; a, b", 1,
       {{"tau_h", Qt::red}, {"alpha for tau_h", Qt::darkGreen}, {"beta for tau_h", Qt::darkYellow}}},
  };
  auto* grid = new QGridLayout;
  int at = 0;
  // Charts fill the grid row by row, two per row: at = 0..4 gives cells (0,0), (0,1), (1,0),
  // (1,1), (2,0).
  for (const ChartLayout& layout : layouts) {
    auto* chart = new PointChart(layout.bottom, layout.left, layout.leftMax);
    chart->setObjectName(Q(layout.name));
    for (const auto& [caption, colour] : layout.series) chart->AddSeries(caption, colour);
    charts_.insert(Q(layout.name), chart);
    ownCorners_.insert(Q(layout.name), layout.corner);
    // A box inside the plot, as a physiologist's figure has it.
    QLegend* legend = chart->chart()->legend();
    legend->detachFromChart();
    legend->setAlignment(Qt::AlignLeft);  // one entry per row
    legend->setBackgroundVisible(true);
    legend->setBrush(Qt::white);
    legend->setPen(QPen(Qt::black, 1));
    // A detached legend is no longer positioned by the chart, so each change of the plot area must
    // place it again.
    connect(chart->chart(), &QChart::plotAreaChanged, this, [this, name = Q(layout.name)] { PlaceLegend(name); });
    grid->addWidget(chart, at / 2, at % 2);
    ++at;
  }
  outer->addLayout(grid, 1);
  resize(1100, 720);  // within a 1280x800 screen
}

QPushButton* ActInactWindow::AddButton(const QString& name, const QString& caption, const QString& hint,
                                       const QStringList& saveItems) {
  auto* b = new QPushButton(caption, this);
  b->setObjectName(name);
  if (!hint.isEmpty()) b->setToolTip(hint);
  buttons_.insert(name, b);
  // A button without save items gets no menu and keeps its default context-menu policy.
  if (saveItems.isEmpty()) return b;
  auto* menu = new QMenu(this);
  menu->setObjectName(name + "Popup");
  for (const QString& item : saveItems) {
    QAction* a = menu->addAction(item);
    a->setObjectName(item);
    // The caption is captured by value, so the signal carries the chosen item's caption.
    connect(a, &QAction::triggered, this, [this, item] { emit SaveRequested(item); });
  }
  saveMenus_.insert(name, menu);
  b->setContextMenuPolicy(Qt::CustomContextMenu);
  // The click point is in button coordinates; mapToGlobal turns it into the screen position the
  // pop-up needs.
  connect(b, &QPushButton::customContextMenuRequested, this,
          [b, menu](const QPoint& p) { menu->popup(b->mapToGlobal(p)); });
  return b;
}

QPushButton* ActInactWindow::Button(const QString& name) const { return buttons_.value(name); }

QString ActInactWindow::LegendCornerOf(const QString& chart) const {
  static const char* const kCorners[] = {"lt", "lb", "rb", "rt"};
  // Counter 1..4 indexes kCorners from 0, e.g. 2 gives "lb"; 0 and 5 fall through to the chart's
  // own corner from the layout table.
  if (legendCorner_ >= 1 && legendCorner_ <= 4) return kCorners[legendCorner_ - 1];
  return ownCorners_.value(chart);
}

void ActInactWindow::MoveLegends() {
  // The counter runs 0, 1, 2, 3, 4, 5, 1, ...; at 5 every legend returns to its own corner, and
  // the next click starts again at 1.
  legendCorner_ = legendCorner_ >= 1 && legendCorner_ <= 4 ? legendCorner_ + 1 : 1;
  for (const QString& name : charts_.keys()) PlaceLegend(name);
}

void ActInactWindow::PlaceLegend(const QString& name) {
  PointChart* chart = charts_.value(name);
  if (!chart) return;
  QLegend* legend = chart->chart()->legend();
  const QString corner = LegendCornerOf(name);
  // One row per visible series: the widest caption after its sample, rows
  // of the text height.
  const QFontMetricsF fm(legend->font());
  // Only visible markers count, so a series that has no points yet adds neither width nor a row.
  double widest = 0;
  int rows = 0;
  for (QLegendMarker* m : legend->markers()) {
    if (!m->isVisible()) continue;
    widest = std::max(widest, fm.horizontalAdvance(m->label()));
    ++rows;
  }
  const double h = fm.height() + 8;  // a row as the legend lays it out: marker, text, spacing
  // For example, with a text height of 12 the row height h is 20; with a widest caption of 60 and
  // 3 rows the box is 60 + 40 + 8 = 108 wide and 3·20 + 24 = 84 high.
  const QSizeF size(widest + 2 * h + 8, rows * h + 24);  // and the legend's own margins
  const QRectF plot = chart->chart()->plotArea();
  // 6 pixels inside the plot's field from the corner's two edges.
  const double x = corner.startsWith('l') ? plot.left() + 6 : plot.right() - 6 - size.width();
  const double y = corner.endsWith('t') ? plot.top() + 6 : plot.bottom() - 6 - size.height();
  legend->setGeometry(QRectF(QPointF(x, y), size));
  // A box that sticks out to the left or below the field is not drawn.
  legend->setVisible(x >= plot.left() - 2 && y + size.height() <= plot.bottom() - 2);
  legend->update();
}

void ActInactWindow::SetBusy(bool busy, bool ownPeaks) {
  // Button7 is enabled only when busy with ownPeaks; every other button except Button6 is enabled
  // only when not busy.
  for (auto it = buttons_.begin(); it != buttons_.end(); ++it)
    if (it.key() != "Button6")  // moving legends changes only the picture
      it.value()->setEnabled(it.key() == "Button7" ? busy && ownPeaks : !busy);
  for (QMenu* m : saveMenus_) m->setEnabled(!busy);
}

void ActInactWindow::ShowOutcome(const QString& text) { status_->setText(text); }

void ActInactWindow::showEvent(QShowEvent* event) {
  // The base handler runs first, so the window is shown by the time Shown reaches its receivers.
  QWidget::showEvent(event);
  emit Shown();
}

}  // namespace hhlab::ui
