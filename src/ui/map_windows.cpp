/*
 * Connects the map window to the main window's worker. Start takes the window's settings plus the
 * chosen F and G and hands a job to start_. The worker's series, progress and finish come back
 * through Draw, Progress, Refresh, SetBusy and Finished. Double clicks on the bubbles load the
 * written map file once, then draw F and G in turn in the plane window. The loaded map is dropped
 * when a run finishes or the choice of F or G changes.
 */
#include "ui/map_windows.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "analyses/us_map.h"
#include "ui/bubble_chart.h"
#include "core/error.h"
#include "ui/map_curve_chart.h"
#include "ui/map_plane_window.h"
#include "ui/map_window.h"
#include "ui/qt_text.h"

namespace hhlab::ui {

namespace {

const QString kMapJob = QStringLiteral("(u,s) -plot");


// Button ids run from 0 to kMapFunctions - 1 in item order, and the first is checked, so checkedId
// gives a valid index from the start.
QGroupBox* Choices(const QString& title, const std::array<std::string_view, kMapFunctions>& items,
                   QButtonGroup*& group, QObject* owner) {
  auto* box = new QGroupBox(title);
  box->setObjectName(title);
  auto* layout = new QVBoxLayout(box);
  layout->setSpacing(0);
  group = new QButtonGroup(owner);
  for (int k = 0; k < kMapFunctions; ++k) {
    auto* b = new QRadioButton(Q(items[static_cast<size_t>(k)]));
    group->addButton(b, k);
    layout->addWidget(b);
  }
  group->button(0)->setChecked(true);
  return box;
}

}  // namespace

MapWindows::MapWindows(Session& s, GuiObserver& observer, StartJob start, QWidget* mainWindow)
    : QObject(mainWindow), session_(s), observer_(observer), start_(std::move(start)) {
  map_ = new MapWindow(s, mainWindow);
  // With this off, closing the map window does not end the application even if it is the last
  // window open.
  map_->setAttribute(Qt::WA_QuitOnClose, false);
  connect(map_, &MapWindow::StartRequested, this, &MapWindows::Start);
  connect(map_, &MapWindow::StopRequested, this, [this] { observer_.RequestStop(); });
  mapButton_ = new QPushButton(kMapJob);
  mapButton_->setObjectName(kMapJob);
  mapButton_->setToolTip("Firing-rate map on the (u, s) plane");
  connect(mapButton_, &QPushButton::clicked, this, &MapWindows::ShowMap);
  fBox_ = Choices("Function F to be measured:", kMapFItems, fButtons_, this);
  gBox_ = Choices("Function G to be measured:", kMapGItems, gButtons_, this);
  // The main window's panel has no room for them: they stand beside the map's fields.
  map_->AddChoices(fBox_, gBox_);
  plane_ = new MapPlaneWindow(mainWindow);
  plane_->setAttribute(Qt::WA_QuitOnClose, false);
  connect(map_->Bubbles(), &BubbleChart::DoubleClicked, this, &MapWindows::DrawLoadedMap);
  for (QButtonGroup* g : {fButtons_, gButtons_})
    connect(g, &QButtonGroup::idToggled, this, [this](int, bool on) {
      if (on) loaded_.reset();
    });
}

void MapWindows::DrawLoadedMap() {
  // An empty File_u_s falls back to kMapFile; either name is resolved inside the session's work
  // directory.
  const std::string file = session_.PathInWorkDir(session_.run.File_u_s.empty() ? kMapFile : session_.run.File_u_s);
  if (!loaded_) {
    try {
      loaded_ = LoadUSMap(file, fButtons_->checkedId(), gButtons_->checkedId());
    } catch (const Error& e) {
      map_->ShowOutcome("Cannot show the map: " + Q(e.what()));
      return;
    }
    // Each freshly loaded map starts with F, so the next double click shows G, then F, and so on.
    nextG_ = false;
  }
  plane_->Draw(*loaded_, nextG_, Q(file));
  nextG_ = !nextG_;
}

void MapWindows::ShowMap() {
  map_->show();
  map_->raise();
}

void MapWindows::Start(MapMode mode) {
  USMapSettings m = map_->Settings();
  m.mode = mode;
  m.F = fButtons_->checkedId();
  m.G = gButtons_->checkedId();
  // Refused here, before the charts are touched; the job's own check says why.
  if (m.nue >= 1 && m.nse >= 1) map_->PrepareCharts(m);
  start_(kMapJob, [this, m] {
    const USMap map = RunUSMap(session_, m);
    done_ = map.rows.size();
    planned_ = map.planned;
    stopped_ = map.stopped;
  });
}

bool MapWindows::Draw(const SeriesBatch& s) {
  if (s.chart == kMapFieldChart) {
    // A negative colour means the series is not a bubble colour; the batch is still claimed, so no
    // other window draws it.
    const int colour = MapFieldColour(s.series);
    if (colour >= 0) map_->Bubbles()->Add(colour, s.points);
    return true;
  }
  // Batches for any other chart give false, so the caller passes them on elsewhere.
  MapCurveChart* chart = s.chart == kMapFGChart ? map_->FG() : s.chart == kMapVChart ? map_->Voltages() : nullptr;
  if (!chart) return false;
  // A cleared batch empties the whole chart, every series, before its points are appended.
  if (s.cleared) chart->ClearAll();
  chart->Append(Q(s.series), s.points);
  return true;
}

void MapWindows::Progress(double fraction, const std::string& what) {
  if (what == kMapWhat) map_->ShowProgress(fraction);
}

void MapWindows::Refresh() {
  map_->Bubbles()->Refresh();
  map_->FG()->Refresh();
  map_->Voltages()->Refresh();
}

void MapWindows::SetBusy(bool busy, const QString& what) {
  // Stop is enabled and the status set running only when the busy job is the map itself.
  map_->SetBusy(busy, busy && what == kMapJob);
  fBox_->setEnabled(!busy);
  gBox_->setEnabled(!busy);
}

void MapWindows::Finished(const QString& what, const QString& error) {
  if (what != kMapJob) return;
  loaded_.reset();  // the file was written anew
  const QString file = Q(kMapFile);
  // An error takes precedence over a stop; with neither, the bar is filled to 1. For example:
  // "Stopped after 12 of 40 points".
  if (!error.isEmpty()) {
    map_->ShowOutcome("Failed: " + error);
  } else if (stopped_) {
    map_->ShowOutcome(QString("Stopped after %1 of %2 points; their lines are in '%3'.").arg(done_).arg(planned_).arg(file));
  } else {
    map_->ShowProgress(1);
    map_->ShowOutcome(QString("Done: %1 points written to '%2'.").arg(done_).arg(file));
  }
}

}  // namespace hhlab::ui
