// The activation and inactivation windows as the main window reaches them:
// the "Act/Inact" button, the menu item "Draw m_inf(V), h_inf(V)", the two
// windows they show, the computations their buttons and save items hand to
// the main window's worker (the peaks can be stopped), the save protocol
// (file dialog, computation writing the file, "<columns>. OK?"), and the
// curves of those computations drawn back into the windows.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "analyses/act_inact.h"
#include "core/session.h"
#include "ui/gui_observer.h"

class QAction;
class QPushButton;
class QWidget;

namespace hhlab {
class KeptFile;
}

namespace hhlab::ui {

class ActInactWindow;
class GateCurvesWindow;

class ActInactWindows : public QObject {
  Q_OBJECT

 public:
  // Hands a job to the main window's worker (nothing happens while one
  // runs); `after` runs on the window thread once it has ended, with the
  // error's text or an empty one.
  using StartJob = std::function<void(const QString& what, std::function<void()> job,
                                      std::function<void(const QString& error)> after)>;

  ActInactWindows(Session& s, GuiObserver& observer, StartJob start, QWidget* mainWindow);

  QPushButton* Button() const { return button_; }
  QAction* GateCurvesItem() const { return gateItem_; }
  ActInactWindow* Window() const { return window_; }
  GateCurvesWindow* GateCurves() const { return gates_; }
  // The peaks of the last computation (read between computations).
  const ActInactTable& Table() const { return table_; }

  // A drained series: true when it belongs to these windows (and is drawn there).
  bool Draw(const SeriesBatch& series);
  // The main window's busy state.
  void SetBusy(bool busy);
  // Starts the save of `item` into `path` (what the save dialog does).
  void SaveTo(const QString& item, const QString& path);

 private:
  void Run(const QString& what, std::function<void()> job, std::function<void(const QString&)> after = {});
  void StartPeaks();
  void OpenSaveDialog(const QString& item);
  void AskColumnsOk(std::shared_ptr<KeptFile> kept);
  void ShowHint();
  QString PeaksOutcome() const;

  Session& session_;
  GuiObserver& observer_;
  StartJob start_;
  QWidget* mainWindow_;
  QPushButton* button_ = nullptr;
  QAction* gateItem_ = nullptr;
  ActInactWindow* window_ = nullptr;
  GateCurvesWindow* gates_ = nullptr;

  ActInactTable table_;     // written by the worker, read after the job
  bool unscaled_ = false;   // likewise
  bool busy_ = false;
  bool ownPeaks_ = false;   // the job running is this window's peaks
};

}  // namespace hhlab::ui
