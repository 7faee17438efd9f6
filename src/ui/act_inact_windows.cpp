/*
 * Connects the activation/inactivation window and the gate-curves window to the main window's
 * worker. Each request from a button, menu item or window signal goes through Run, which drops it
 * while busy_ is set, shows "<what>..." and hands the job to start_. The job writes table_ or
 * unscaled_ on the worker, and the after-callback reads them back on the window thread once the
 * job has ended. A save runs in four steps: the file dialog, then SaveTo, which opens a KeptFile
 * before the job writes a ColumnFile, then AskColumnsOk. Draw routes drained series into the chart
 * whose name the batch carries. SetBusy mirrors the main window's busy state, telling the window
 * separately whether its own peaks job is the one running.
 */
#include "ui/act_inact_windows.h"

#include <QTimer>

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <optional>

#include "analyses/gate_curves.h"
#include "core/error.h"
#include "io/column_file.h"
#include "io/kept_file.h"
#include "ui/act_inact_window.h"
#include "ui/columns_question.h"
#include "ui/gate_curves_window.h"
#include "ui/point_chart.h"
#include "ui/qt_text.h"

namespace hhlab::ui {

namespace {

// Run shows this name in the outcome line as "<name>..." and then "<name>: done." or "<name>:
// failed: ...".
const QString kPeaksJob = QStringLiteral("Act/Inact: peaks");


}  // namespace

// Parented to the main window, as are both windows, so Qt deletes them all with it.
ActInactWindows::ActInactWindows(Session& s, GuiObserver& observer, StartJob start, QWidget* mainWindow)
    : QObject(mainWindow), session_(s), observer_(observer), start_(std::move(start)), mainWindow_(mainWindow) {
  window_ = new ActInactWindow(mainWindow);
  gates_ = new GateCurvesWindow(mainWindow);
  // Neither window counts for quitting: closing it, even as the last visible window, does not end
  // the application.
  for (QWidget* w : {static_cast<QWidget*>(window_), static_cast<QWidget*>(gates_)})
    w->setAttribute(Qt::WA_QuitOnClose, false);

  button_ = new QPushButton("Act/Inact");
  button_->setObjectName("Act/Inact");
  button_->setToolTip("Plot Activation-Inactivation curves");
  connect(button_, &QPushButton::clicked, this, [this] {
    window_->show();
    window_->raise();
  });
  gateItem_ = new QAction("Draw m_inf(V), h_inf(V)", this);
  gateItem_->setObjectName("Draw m_inf(V), h_inf(V)");
  // Shared by the menu item and the gates window's redraw request. The window is shown at once. It
  // is raised again only in the after-callback, which runs whether the job failed or not. When Run
  // drops the request because a job is running, the window is still shown but nothing is drawn.
  auto drawGates = [this] {
    gates_->show();
    Run("Draw m_inf(V), h_inf(V)", [this] { DrawGateCurves(session_); }, [this](const QString&) { gates_->raise(); });
  };
  connect(gateItem_, &QAction::triggered, this, drawGates);
  connect(gates_, &GateCurvesWindow::RedrawRequested, this, drawGates);

  connect(window_, &ActInactWindow::Shown, this, &ActInactWindows::ShowHint);
  connect(window_, &ActInactWindow::PeaksRequested, this, &ActInactWindows::StartPeaks);
  // Stop goes to the observer rather than to the job; table_.stopped tells afterwards whether the
  // peaks computation ended early.
  connect(window_, &ActInactWindow::StopRequested, this, [this] { observer_.RequestStop(); });
  connect(window_, &ActInactWindow::UnscaleRequested, this, [this] {
    // Unscale's result lands in unscaled_ on the worker and is read only in the after-callback. A
    // false result with no error means nothing was normalised, and the message replaces Run's
    // generic "done".
    Run("I/I_max, g/g_max", [this] { unscaled_ = Unscale(session_, table_); },
        [this](const QString& error) {
          if (error.isEmpty() && !unscaled_)
            window_->ShowOutcome("Nothing to normalise: a peak maximum is 0 (compute the peaks first).");
        });
  });
  connect(window_, &ActInactWindow::M3HRequested, this, [this] { Run("m^3, h", [this] { ModelM3H(session_); }); });
  connect(window_, &ActInactWindow::TausRequested, this,
          [this] { Run("tau_m, tau_h", [this] { ModelTaus(session_); }); });
  connect(window_, &ActInactWindow::ClearRequested, this,
          [this] { Run("Clear All", [this] { ClearActInact(session_.observer()); }); });
  connect(window_, &ActInactWindow::SaveRequested, this, &ActInactWindows::OpenSaveDialog);
}

void ActInactWindows::Run(const QString& what, std::function<void()> job, std::function<void(const QString&)> after) {
  if (busy_) return;
  window_->ShowOutcome(what + "...");
  start_(what, std::move(job), [this, what, after = std::move(after)](const QString& error) {
    ownPeaks_ = false;
    window_->ShowOutcome(error.isEmpty() ? what + ": done." : what + ": failed: " + error.section('\n', 0, 0));
    if (after) after(error);
  });
}

// Counts the true entries of table_.done. Example: two true entries with stopped set give "Stopped
// after 2 of <kProtocols> protocols."
QString ActInactWindows::PeaksOutcome() const {
  const long done = std::count(table_.done.begin(), table_.done.end(), true);
  if (table_.stopped) return QString("Stopped after %1 of %2 protocols.").arg(done).arg(kProtocols);
  return QString("Done: %1 protocols.").arg(done);
}

// The busy check comes before ownPeaks_ is set, so a refused start does not leave the flag
// claiming a peaks job. On success, the protocol count overwrites Run's "done" line.
void ActInactWindows::StartPeaks() {
  if (busy_) return;
  ownPeaks_ = true;
  Run(kPeaksJob, [this] { table_ = CalcPeaks(session_); },
      [this](const QString& error) {
        if (error.isEmpty()) window_->ShowOutcome(PeaksOutcome());
      });
}

void ActInactWindows::OpenSaveDialog(const QString& item) {
  if (busy_) return;
  // The item text is both the dialog title and, later, what decides what SaveTo writes. open() is
  // window-modal and returns at once, so the save continues in the fileSelected slot, and the
  // dialog deletes itself when closed.
  auto* dialog = new QFileDialog(window_, item, Q(session_.HomeDir), "data-files (*.dat);;all files (*)");
  dialog->setObjectName("actInactSaveDialog");
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QFileDialog::fileSelected, this, [this, item](const QString& path) { SaveTo(item, path); });
  dialog->open();
}

void ActInactWindows::SaveTo(const QString& item, const QString& path) {
  if (busy_) return;
  // The path is captured by value into the job, which runs on the worker after this function has
  // returned.
  const std::string file = QDir::toNativeSeparators(path).toStdString();
  // What the file holds now stays until the user accepts what is written.
  std::shared_ptr<KeptFile> kept;
  try {
    // Made here on the window thread, before any job starts. A file that cannot be kept ends the
    // save with a message, and no job runs. The shared pointer lets the after-callback, and then
    // the columns question, hold it past this function.
    kept = std::make_shared<KeptFile>(file);
  } catch (const Error& e) {
    window_->ShowOutcome(item + ": " + Q(e.what()));
    return;
  }
  const bool peaks = item == "Save g to file" || item == "Save I to file";
  const ActInactCurve curve = item == "Save I to file" || item == "Save I/I_max to file" ? ActInactCurve::Inactivation
                                                                                       : ActInactCurve::Activation;
  // Set before Run so the busy state shown during the job can tell this is a peaks job; Run's
  // wrapper clears it again.
  ownPeaks_ = peaks;
  Run(
      item,
      [this, item, file, peaks, curve] {
        // Every branch either ends at Commit or returns early. The two early returns, stopped
        // peaks and nothing to normalise, are the cases the after-callback reports instead of
        // asking about columns.
        ColumnFile out(file);
        if (peaks) {
          table_ = CalcPeaks(session_, {.sweep = {}, .recordingsDir = {}, .write = curve, .file = &out});
          if (table_.stopped) return;  // the file stays as it was
        } else if (item.startsWith("Save g/g_max") || item.startsWith("Save I/I_max")) {
          unscaled_ = Unscale(session_, table_, curve, &out);
          if (!unscaled_) return;
        } else if (item.startsWith("Save m^3")) {
          ModelM3H(session_, &out);
        } else {
          ModelTaus(session_, &out);
        }
        out.Commit();
      },
      [this, item, peaks, kept](const QString& error) {
        // A failed job already has its message from Run; the columns question is asked only after
        // a complete write.
        if (!error.isEmpty()) return;
        if (peaks && table_.stopped) {
          window_->ShowOutcome(PeaksOutcome() + " " + Q(kept->path()) + " not written.");
          return;
        }
        // Only the normalised items reach here besides the m^3 and tau saves, so unscaled_,
        // written by this job's Unscale, is checked just for them.
        if (!peaks && !item.startsWith("Save m^3") && !item.startsWith("Save tau") && !unscaled_) {
          window_->ShowOutcome("Nothing to normalise: a peak maximum is 0 (compute the peaks first).");
          return;
        }
        // The kept file goes on to the columns question, which is asked with the session's
        // ColumnsMsg text.
        AskColumnsOk(kept);
      });
}

void ActInactWindows::AskColumnsOk(std::shared_ptr<KeptFile> kept) {
  // Whatever the question reports is shown in the outcome line; its bool is not used here.
  ui::AskColumnsOk(window_, "actInactColumnsQuestion", session_.logs.ColumnsMsg, std::move(kept),
                   [this](const QString& said, bool) { window_->ShowOutcome(said); });
}

void ActInactWindows::ShowHint() {
  if (busy_) return;  // the session belongs to the worker
  if (std::optional<std::string> hint = ActInactHint(session_)) session_.Log(Memo::Messages, *hint);
}

// Looks the name up among the act/inact window's charts first, then matches the two gate chart
// names to the gates window. An unknown name returns false so the caller can offer the batch
// elsewhere. A cleared batch empties its series before appending, so its points start a fresh
// curve.
bool ActInactWindows::Draw(const SeriesBatch& s) {
  const QString chartName = Q(s.chart);
  PointChart* chart = window_->Chart(chartName);
  if (!chart && s.chart == kGatesChart) chart = gates_->Gates();
  if (!chart && s.chart == kGateTausChart) chart = gates_->Taus();
  if (!chart) return false;
  const QString series = Q(s.series);
  if (s.cleared) chart->Clear(series);
  chart->Append(series, s.points);
  chart->Refresh();
  // A first point adds its curve to the legend, which Qt lays out on its own
  // afterwards: the box is placed again once that is done.
  QTimer::singleShot(0, window_, [w = window_, chartName] { w->PlaceLegend(chartName); });
  return true;
}

// busy_ is what Run, StartPeaks, OpenSaveDialog, SaveTo and ShowHint check. The gate redraw button
// and the menu item are disabled as well, so they cannot be used during a job.
void ActInactWindows::SetBusy(bool busy) {
  busy_ = busy;
  window_->SetBusy(busy, busy && ownPeaks_);
  gates_->Redraw()->setEnabled(!busy);
  gateItem_->setEnabled(!busy);
}

}  // namespace hhlab::ui
