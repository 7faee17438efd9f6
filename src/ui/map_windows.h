// The (u, s) map as the main window reaches it: the "(u,s) -plot" button,
// the map window it shows with the two choice groups "Function F to be
// measured:" and "Function G to be measured:", the map its Plot buttons hand to
// the main window's worker, and the points, progress and outcome of the map
// drawn back into the window.
#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "core/session.h"
#include "analyses/loaded_map.h"
#include "analyses/us_map.h"
#include "ui/gui_observer.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QWidget;

namespace hhlab::ui {

class MapPlaneWindow;
class MapWindow;

class MapWindows : public QObject {
  Q_OBJECT

 public:
  using StartJob = std::function<void(const QString& what, std::function<void()> job)>;

  MapWindows(Session& s, GuiObserver& observer, StartJob start, QWidget* mainWindow);

  QPushButton* MapButton() const { return mapButton_; }
  QGroupBox* FunctionF() const { return fBox_; }
  QGroupBox* FunctionG() const { return gBox_; }
  QButtonGroup* FunctionFButtons() const { return fButtons_; }
  QButtonGroup* FunctionGButtons() const { return gButtons_; }
  MapWindow* Map() const { return map_; }
  MapPlaneWindow* Plane() const { return plane_; }

  void ShowMap();
  // A drained series: true when it belongs to the map window (and is drawn there).
  bool Draw(const SeriesBatch& series);
  void Progress(double fraction, const std::string& what);
  void Refresh();
  void SetBusy(bool busy, const QString& what);
  void Finished(const QString& what, const QString& error);

 private:
  void Start(MapMode mode);
  // A double click on the map window's bubbles: the map file is read on the
  // first one (and again once a map run or the choice of F and G changed
  // it), then F and G are drawn in turn into the plane window.
  void DrawLoadedMap();

  Session& session_;
  GuiObserver& observer_;
  StartJob start_;
  QPushButton* mapButton_ = nullptr;
  QGroupBox *fBox_ = nullptr, *gBox_ = nullptr;
  QButtonGroup *fButtons_ = nullptr, *gButtons_ = nullptr;
  MapWindow* map_ = nullptr;
  MapPlaneWindow* plane_ = nullptr;
  std::optional<LoadedUSMap> loaded_;
  bool nextG_ = false;  // what the map window's double click draws next

  // The last map's outcome, written by the worker before its Finished.
  size_t done_ = 0, planned_ = 0;
  bool stopped_ = false;
};

}  // namespace hhlab::ui
