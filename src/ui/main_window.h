// The main window: run controls, the stimulus fields, the five charts of the
// running model, the logs and the menus from which every operation is
// reached. It owns the session; a computation (a run, a fit, a file load, a
// settings backup) runs on a worker thread that has the session to itself
// while the controls that would start another one or change the session are
// disabled. The window thread only draws what the computation reports
// through GuiObserver, every 100 ms.
#pragma once

#include <QMainWindow>
#include <QMap>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "core/fit_state.h"
#include "core/sample_set.h"
#include "core/session.h"
#include "ui/elided_label.h"
#include "workbench/form_view.h"
#include "ui/gui_observer.h"

class QAction;
class QActionGroup;
class QButtonGroup;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace hhlab {
class KeptFile;
}

namespace hhlab::ui {

class ApproxWindow;
class Computation;
class JobProgress;
class MessagesWindow;
class RecentFiles;
class ResultsPanel;
class NumberField;
class ParamWindow;
class RunChart;
class ActInactWindows;
class SweepWindows;
class AnalysisWindows;
class MapWindows;
class TimeChartWindow;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Starts the session in `homeDir` (the current folder when empty).
  explicit MainWindow(const QString& homeDir = QString(), QWidget* parent = nullptr);
  ~MainWindow() override;

  // The session; read or change it only while no computation runs.
  Session& session() { return session_; }
  bool Busy() const;

  // Widgets, for tests and the drawing-cost measurement.
  RunChart* Chart(std::string_view name) const;
  QPlainTextEdit* MemoWidget(Memo memo) const;
  NumberField* Field(const QString& name) const { return fields_.value(name); }
  QAction* Action(const QString& caption) const { return actions_.value(caption); }
  QAction* SampleItem(int k) const { return sampleItems_[k]; }
  QAction* SamplePopupItem(int k) const { return samplePopupItems_[k]; }
  QAction* FitItem(int row) const { return fitItems_[row]; }
  QPushButton* Button(const QString& caption) const { return buttons_.value(caption); }
  QLabel* TimeLabel() const { return timeLabel_; }
  QLabel* SampleLabel() const { return sampleLabel_; }
  QLabel* StepsLabel() const { return stepsLabel_; }
  QLabel* StatusLabel() const { return statusLabel_; }
  QGroupBox* VarToWriteGroup() const { return varGroup_; }
  QButtonGroup* VarToWriteButtons() const { return varButtons_; }
  ParamWindow* Parameters() const { return paramWindow_; }
  TimeChartWindow* TimeChart() const { return timeChart_; }
  MessagesWindow* Messages() const { return messages_; }
  SweepWindows* Sweeps() const { return sweeps_; }
  ApproxWindow* Approximation() const { return approx_; }
  ActInactWindows* ActInact() const { return actInact_; }
  AnalysisWindows* Analyses() const { return analyses_; }
  MapWindows* Maps() const { return maps_; }
  ResultsPanel* Results() const { return results_; }
  JobProgress* Progress() const { return progress_; }
  RecentFiles* Recent() const { return recent_; }
  QString LastError() const { return lastError_; }
  GuiObserver& observer() { return observer_; }
  // Wall time of the last computation on the worker thread, s.
  double LastComputationTime() const;
  // CPU time of the last computation on the worker thread, s.
  double LastComputationCpuTime() const;

  // What the "Open *.id file" dialog does with the file chosen.
  void OpenParameterFile(const QString& path);
  // Draws what the computation has reported so far.
  void DrainNow();

 signals:
  void ComputationFinished(const QString& what, const QString& error);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Building.
  void BuildCharts(QWidget* area);
  QWidget* BuildControls();
  void BuildMenus();
  void BuildVarToWrite(QWidget* parent);
  QAction* AddItem(QMenu* menu, const QString& caption, std::function<void()> onTrigger, bool checkable = false);
  NumberField* AddField(QFormLayout* form, const QString& caption, const QString& name, int decimals,
                        double increment);

  // Computations. A stoppable one (a run, a fit) enables Stop while it runs.
  enum class Stoppable { No, Yes };
  void StartJob(const QString& what, std::function<void()> job, std::function<void(const QString&)> after = {},
                Stoppable stoppable = Stoppable::No);
  void OnJobFinished(const QString& what, const QString& error);
  void SetBusy(bool busy);

  // The selected sample's settings, which the next run applies first.
  void ApplySampleSettings();
  // Refresh from the session (CorrespondParametersToTheForm).
  void RefreshFromSession();
  void ApplyView(const FormView& v);
  void ApplyMainFields(const FormView& v);
  void UpdateStepCount();
  // The step limit's note in the status line when it cuts the next run.
  void ShowStepLimit();
  void UpdateTitle();

  // Controls.
  void OnRunClamp();
  void OnSimplex();
  // The fit log and coefficients in view, the run charts but model-and-experiment hidden.
  void ShowFitLayout();
  void OnPause();
  void OnFieldEdited(const QString& name, double value);
  void OnVarChosen(int item);
  void OpenSaveDialog(int writeMode);
  void StartSaveRun(int writeMode, const QString& path);
  void RunForFile(const QString& path);
  // The question after a save run; any answer but Yes refuses the file (KeptFile::Refuse).
  void AskColumnsOk(std::shared_ptr<KeptFile> kept);
  void OpenNamedFile(const QString& name);
  void ChooseSample(int k);
  void ApplyTypedParams();
  void ShowError(const QString& text);
  void SetStatus(const QString& text);
  void ShowHelp();

  // Visibility of charts and logs.
  void ShowRunCharts();
  void SetGateChartsVisible(bool visible);
  void ShowMemo(Memo memo, bool visible);
  void UpdateMemoColumn();
  // The chart boxes shown fill the chart area.
  void LayOutCharts();

  Session session_;
  GuiObserver observer_;
  Computation* computation_ = nullptr;
  QTimer* drainTimer_ = nullptr;
  std::function<void(const QString&)> afterJob_;
  Stoppable jobStoppable_ = Stoppable::No;  // of the job running or last run
  bool closePending_ = false;
  bool typingParams_ = false;  // ParamsMemo takes typed parameters ("Set params in window")
  QString lastError_;

  QMap<QString, RunChart*> charts_;  // by the library's chart names
  RunChart *voltage_ = nullptr, *current_ = nullptr, *modelExp_ = nullptr, *gates1_ = nullptr,
           *gates2_ = nullptr;
  QWidget *voltageBox_ = nullptr, *currentBox_ = nullptr, *modelBox_ = nullptr, *gatesBox_ = nullptr;
  QWidget* memoColumn_ = nullptr;
  QGridLayout* chartGrid_ = nullptr;
  QPlainTextEdit *paramsMemo_ = nullptr, *simplexMemo_ = nullptr, *coeMemo_ = nullptr;
  QLabel* timeLabel_ = nullptr;
  ElidedLabel *sampleLabel_ = nullptr, *statusLabel_ = nullptr, *stepsLabel_ = nullptr;
  QLabel *IindCaption_ = nullptr, *VhCaption_ = nullptr;
  QMap<QString, NumberField*> fields_;
  QMap<QString, QPushButton*> buttons_;
  QList<QPushButton*> saveButtons_;
  QGroupBox* varGroup_ = nullptr;
  QButtonGroup* varButtons_ = nullptr;

  QList<QMenu*> sessionMenus_;  // disabled while a computation runs
  QMap<QString, QAction*> actions_;
  QMap<QString, QAction*> namedFiles_;
  QActionGroup *familyGroup_ = nullptr, *orderGroup_ = nullptr;
  std::array<QAction*, kSampleCols> sampleItems_{};
  std::array<QAction*, kSampleCols> samplePopupItems_{};
  std::array<QAction*, kFitRows + 1> fitItems_{};
  QMenu* samplePopup_ = nullptr;

  ParamWindow* paramWindow_ = nullptr;
  TimeChartWindow* timeChart_ = nullptr;
  MessagesWindow* messages_ = nullptr;
  SweepWindows* sweeps_ = nullptr;  // the f-I and adaptation windows
  ApproxWindow* approx_ = nullptr;  // the front page; holds Stop and "Tolerance="
  ActInactWindows* actInact_ = nullptr;  // the activation and inactivation windows
  AnalysisWindows* analyses_ = nullptr;  // the threshold and statistics windows
  MapWindows* maps_ = nullptr;      // the (u, s) map window and the F and G choices
  ResultsPanel* results_ = nullptr;
  JobProgress* progress_ = nullptr;
  RecentFiles* recent_ = nullptr;
  double jobEnd_ = 0;  // s, model time at which the run in progress ends
};

}  // namespace hhlab::ui
