/*
 * The main window builds the stimulus fields, the buttons, the run charts, the logs and the menus,
 * and sends every session-changing job through StartJob. StartJob runs the job on the
 * Computation's worker while the session controls are disabled. The worker reports through
 * observer_. A 100 ms timer, and the end of each job, call DrainNow, which takes the batch and
 * offers each series to the sweep, act-inact, map and analysis windows before the main charts.
 * OnJobFinished re-enables the controls, rebuilds the view from the session and runs the job's
 * follow-up. Showing or hiding chart boxes relays the grid and tells the observer which charts are
 * on screen.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "core/error.h"
#include "core/recordables.h"
#include "engine/procedural/prepare_run.h"
#include "fit/fit_table.h"
#include "workbench/session_start.h"
#include "fit/simplex.h"
#include "io/column_file.h"
#include "io/configuration_file.h"
#include "io/defaults.h"
#include "io/kept_file.h"
#include "workbench/field_input.h"
#include "io/load_sequence.h"
#include "workbench/main_menu.h"
#include "io/param_file.h"
#include "io/selected_value.h"
#include "io/settings_backup.h"
#include "runs/run_check.h"
#include "runs/run_clamp.h"
#include "runs/run_plot.h"
#include "ui/approx_window.h"
#include "io/param_writer.h"
#include "runs/run_summary.h"
#include "ui/columns_question.h"
#include "ui/computation.h"
#include "ui/job_progress.h"
#include "ui/qt_text.h"
#include "ui/recent_files.h"
#include "ui/results_panel.h"
#include "ui/messages_window.h"
#include "ui/number_field.h"
#include "ui/param_window.h"
#include "ui/run_chart.h"
#include "ui/act_inact_windows.h"
#include "ui/map_windows.h"
#include "ui/sweep_windows.h"
#include "ui/analysis_windows.h"
#include "ui/time_chart_window.h"
#include "ui/user_guide.h"

namespace hhlab::ui {

namespace {


// The named parameter files of the "File" menu, plain files in the home folder.
const char* const kNamedFiles[] = {"Na_Olvenk.id", "Na_slow.id", "Na_slow_ina.id", "Na_V10&S12.id", "AP_Zastek.id",
                                   "AP.id",        "Quor.id",    "Quor_I.id",      "Tesmar_I.id"};

// The "Var to write" items in the order the group shows them.
const char* const kVarItems[] = {"mm",   "hh",  "ii",    "mmR",  "hhR", "nn",  "nA",   "lA",  "xD",  "yD",
                                 "mCaT", "hCaT", "mCaH", "hCaH", "kCaH", "nM", "Ca",   "nKCa", "mBst", "mNaP",
                                 "wAHP", "V",   "Vexp",  "PSC",  "avPSC", "Vav ", "INA", "IK",  "IKA",  "IKM",
                                 "IH",   "IAHP", "Im",   "Im-INa", "VatE", "yK", "du_Reset"};

constexpr const char* kSetParamsHint = "Here you can set any parameters. DblClick to finish.";
constexpr const char* kFileFilter = "Files with paremeters (*.id)";
constexpr const char* kDataFilter = "data-files (*.dat);;all files (*)";

// `hide` is what the memo's "Hide" context item calls; each memo passes its own ShowMemo(...,
// false).
QPlainTextEdit* MakeMemo(const QString& name, std::function<void()> hide) {
  auto* memo = new QPlainTextEdit;
  // The standard menu (copy, select all), and a way to put the log away.
  memo->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(memo, &QWidget::customContextMenuRequested, memo, [memo, hide](const QPoint& at) {
    QMenu* menu = memo->createStandardContextMenu(at);
    menu->addSeparator();
    QObject::connect(menu->addAction("Hide"), &QAction::triggered, memo, hide);
    // A new menu is made at each right-click; this attribute frees it once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(memo->viewport()->mapToGlobal(at));
  });
  memo->setObjectName(name);
  memo->setReadOnly(true);
  // Past 200000 lines, Qt drops the oldest blocks from the top, which bounds a long log's memory.
  memo->setMaximumBlockCount(200000);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont f("monospace");
  f.setStyleHint(QFont::TypeWriter);
  f.setPointSizeF(memo->font().pointSizeF() * 0.9);
  memo->setFont(f);
  return memo;
}

// The palette's Text role colours the whole memo, including lines already there, not only new
// ones.
void SetTextColour(QPlainTextEdit* memo, const QColor& colour) {
  QPalette p = memo->palette();
  p.setColor(QPalette::Text, colour);
  memo->setPalette(p);
}

}  // namespace

// The computation is created and connected first; the session is started before the sub-windows,
// which take session_ and observer_ by reference.
MainWindow::MainWindow(const QString& homeDir, QWidget* parent) : QMainWindow(parent) {
  setObjectName("MainWindow");
  computation_ = new Computation(this);
  connect(computation_, &Computation::Finished, this, &MainWindow::OnJobFinished);
  // SetBusy runs before the job is handed over: the job's name is known here.
  connect(computation_, &Computation::Started, this, [this](const QString& what) {
    // jobStoppable_ has already been set by StartJob before Computation::Start, so the Stop state
    // here matches the job that started.
    buttons_.value("Stop")->setEnabled(jobStoppable_ == Stoppable::Yes);
    sweeps_->SetBusy(true, what);
    analyses_->SetBusy(true, what);
    maps_->SetBusy(true, what);
  });

  // Start-up: the defaults, the built-in configuration and the fit table.
  const QString home = homeDir.isEmpty() ? QDir::currentPath() : homeDir;
  StartSession(session_, QDir::toNativeSeparators(home).toStdString());
  // The observer is attached before any job can run, so every report from the session reaches
  // observer_.
  session_.SetObserver(&observer_);
  // Each sub-window starts its work through a callback into StartJob, so it gets the same
  // busy-check, locking and drain as the main window's jobs. Only actInact_ and approx_ also pass
  // a follow-up called with the error text.
  sweeps_ = new SweepWindows(
      session_, observer_, [this](const QString& what, std::function<void()> job) { StartJob(what, std::move(job), {}, Stoppable::Yes); },
      this);
  actInact_ = new ActInactWindows(
      session_, observer_,
      [this](const QString& what, std::function<void()> job, std::function<void(const QString&)> after) {
        StartJob(what, std::move(job), std::move(after), Stoppable::Yes);
      },
      this);
  analyses_ = new AnalysisWindows(
      session_, observer_, [this](const QString& what, std::function<void()> job) { StartJob(what, std::move(job), {}, Stoppable::Yes); },
      this);
  maps_ = new MapWindows(
      session_, observer_, [this](const QString& what, std::function<void()> job) { StartJob(what, std::move(job), {}, Stoppable::Yes); },
      this);
  connect(sweeps_, &SweepWindows::MapRequested, maps_, &MapWindows::ShowMap);
  connect(sweeps_, &SweepWindows::TEndChanged, this, [this] {
    // The worker owns the session while busy, so the view is rebuilt only when idle; OnJobFinished
    // refreshes anyway.
    if (!Busy()) RefreshFromSession();
  });

  auto* central = new QWidget;
  auto* outer = new QHBoxLayout(central);
  outer->setContentsMargins(4, 4, 4, 4);
  QWidget* controls = BuildControls();
  auto* chartArea = new QWidget;
  BuildCharts(chartArea);
  outer->addWidget(controls);
  outer->addWidget(chartArea, 1);
  setCentralWidget(central);

  // A long message (an error naming a file) must not widen the window.
  statusLabel_ = new ElidedLabel;
  statusLabel_->setObjectName("status");
  // Stretch 1 gives the status label the rest of the status bar, after the permanent progress
  // widget.
  statusBar()->addWidget(statusLabel_, 1);
  progress_ = new JobProgress;
  statusBar()->addPermanentWidget(progress_);

  paramWindow_ = new ParamWindow(session_, this);
  paramWindow_->setAttribute(Qt::WA_QuitOnClose, false);
  connect(paramWindow_, &ParamWindow::ValueWritten, this, [this](const QString& name) {
    // A change to NaR_type rebuilds the whole view, menus included. Other names refresh only the
    // main fields and the step count, and a change to dt also reports a step limit in the status
    // line.
    if (name == "NaR_type") {
      RefreshFromSession();
      return;
    }
    ApplyMainFields(CorrespondParametersToTheForm(session_));
    UpdateStepCount();
    if (name == "dt") ShowStepLimit();
  });
  // The preparation refuses a model that cannot run (a zero slope, "2-points"
  // without ro) with an Error: it goes through the computation boundary, which
  // shows it, and the refresh follows the job.
  connect(paramWindow_, &ParamWindow::RefreshRequested, this, [this] {
    // CheckSessionForRun and PrepareRun run on the worker, so an Error they throw reaches
    // OnJobFinished and ShowError like any job's failure.
    StartJob("Refresh", [this] {
      CheckSessionForRun(session_);
      PrepareRun(session_);
    });
  });
  // ApproxWindow gets, in order, the job starter, the fit layout, a full refresh and the error
  // box.
  approx_ = new ApproxWindow(
      session_,
      {[this](const QString& what, std::function<void()> job, std::function<void(const QString&)> after) {
         StartJob(what, std::move(job), std::move(after), Stoppable::Yes);
       },
       [this] { ShowFitLayout(); }, [this] { RefreshFromSession(); }, [this](const QString& e) { ShowError(e); }},
      this, paramWindow_);
  // The window's only "Stop" entry is ApproxWindow's stop button. The Started handler, SetBusy and
  // the Esc action all look it up here, so it must be registered before SetBusy first runs.
  buttons_.insert("Stop", approx_->StopButton());
  connect(approx_->StopButton(), &QPushButton::clicked, this, [this] { observer_.RequestStop(); });
  // Registered in fields_, the tolerance field is disabled by SetBusy and refilled by
  // ApplyMainFields like the panel's own fields.
  fields_.insert("Tolerance", approx_->ToleranceField());
  connect(approx_->ToleranceField(), &NumberField::Edited, this, &MainWindow::OnFieldEdited);
  timeChart_ = new TimeChartWindow(this);
  // With WA_QuitOnClose off, closing these tool windows never ends the application; only the main
  // window does.
  timeChart_->setAttribute(Qt::WA_QuitOnClose, false);
  messages_ = new MessagesWindow(this);
  messages_->setAttribute(Qt::WA_QuitOnClose, false);

  // Menus are built after paramWindow_ and actInact_ exist: one item comes from
  // actInact_->GateCurvesItem().
  BuildMenus();

  // The rest of the start-up choices: logs hidden until used, no "Var to
  // write" group, the picture not fitted to the data, two named files hidden.
  ShowMemo(Memo::Params, false);
  ShowMemo(Memo::Simplex, false);
  ShowMemo(Memo::Coe, false);
  varGroup_->hide();
  session_.settings.FitPictureToExpData = false;
  // Both named-file items stay in actions_ and namedFiles_, so ApplyView still ticks them; they
  // are only not shown.
  actions_.value("'Quor_I.id'")->setVisible(false);
  actions_.value("'Quor.id'")->setVisible(false);
  // SetBusy touches every widget and sub-window built above, so it can run only once they all
  // exist.
  SetBusy(false);
  // Sample settings are applied before the refresh, so the first view shows what the next run will
  // use.
  ApplySampleSettings();
  RefreshFromSession();

  drainTimer_ = new QTimer(this);
  drainTimer_->setInterval(100);
  // HasNews is an atomic load, so an idle tick costs no lock; Take runs only when something was
  // reported.
  connect(drainTimer_, &QTimer::timeout, this, [this] {
    if (observer_.HasNews()) DrainNow();
  });
  drainTimer_->start();
  resize(1320, 820);
}

MainWindow::~MainWindow() {
  // A computation still running is released from Pause and asked to stop,
  // then waited for: it works on this window's session.
  observer_.RequestStop();
  // Unpausing after the stop request releases a worker held in HoldWhilePaused, whose wait ends on
  // !paused or stop. Without it, Wait could block for good.
  observer_.SetPaused(false);
  computation_->Wait();
  // The session is detached only after the worker has ended, and before observer_, a member, is
  // destroyed.
  session_.SetObserver(nullptr);
}

bool MainWindow::Busy() const { return computation_->Busy(); }

double MainWindow::LastComputationTime() const { return computation_->LastDuration(); }
double MainWindow::LastComputationCpuTime() const { return computation_->LastCpuDuration(); }

// ---- Building ---------------------------------------------------------------

NumberField* MainWindow::AddField(QFormLayout* form, const QString& caption, const QString& name, int decimals,
                                  double increment) {
  auto* field = new NumberField(name, decimals, increment);
  auto* label = new QLabel(caption);
  // Captions are named "caption_" plus the field name, and fields_ is keyed by that name.
  // OnFieldEdited, ApplyMainFields and SetBusy all find fields by it.
  label->setObjectName("caption_" + name);
  label->setBuddy(field);
  form->addRow(label, field);
  fields_.insert(name, field);
  connect(field, &NumberField::Edited, this, &MainWindow::OnFieldEdited);
  // Only these two captions are kept: ApplyMainFields shows one pair or the other, since they
  // share their place.
  if (name == "Iind") IindCaption_ = label;
  if (name == "Vh") VhCaption_ = label;
  return field;
}

QWidget* MainWindow::BuildControls() {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* stimulus = new QGroupBox("Stimulus");
  auto* form = new QFormLayout(stimulus);
  form->setVerticalSpacing(3);
  AddField(form, " Iind, pA:     ", "Iind", 1, 10);
  AddField(form, " Vh-Vr, mV ", "Vh", 1, 5);
  AddField(form, " t_Iind, ms: ", "t_Iind", 2, 1);
  AddField(form, " t_end, ms: ", "t_end", 2, 1);
  stepsLabel_ = new ElidedLabel;
  stepsLabel_->setObjectName("NSteps");
  form->addRow(QString(), stepsLabel_);
  AddField(form, " Freq_Iind, Hz ", "Freq_Iind", 2, 1);
  AddField(form, " t_IindShift, ms: ", "t_IindShift", 2, 1);
  AddField(form, "u", "uu", 3, 0.1)->setToolTip("uA/cm^2; double click sets 0");
  AddField(form, "s", "ss", 3, 0.01)->setToolTip("mS/cm^2; double click sets 0");
  for (const char* name : {"uu", "ss"}) {
    // A double click sets 0 through the same path as an edit, so the session check and its error
    // handling apply to it too.
    connect(fields_.value(name), &NumberField::DoubleClicked, this, [this](const QString& n) {
      fields_.value(n)->Show(0);
      OnFieldEdited(n, 0);
    });
  }
  layout->addWidget(stimulus);

  // Every button is named after its caption and stored in buttons_ under it. SetBusy and the
  // shortcuts find "RunClamp", "Pause" and others by those strings.
  auto button = [this](const QString& caption, const QString& hint, auto slot) {
    auto* b = new QPushButton(caption);
    b->setObjectName(caption);
    if (!hint.isEmpty()) b->setToolTip(hint);
    connect(b, &QPushButton::clicked, this, slot);
    buttons_.insert(caption, b);
    return b;
  };
  auto* grid = new QGridLayout;
  grid->addWidget(button("RunClamp", "Run I-clamp or V-clamp (Ctrl+R)", &MainWindow::OnRunClamp), 0, 0);
  buttons_.value("RunClamp")->setShortcut(QKeySequence("Ctrl+R"));
  QPushButton* pause = button("Pause", "Hold the computation; press again to go on", &MainWindow::OnPause);
  // Checkable only for the look: OnPause sets the check from the observer's state, so click and
  // check state never drift apart.
  pause->setCheckable(true);
  pause->setShortcut(QKeySequence("Ctrl+Space"));
  grid->addWidget(pause, 0, 1);
  grid->addWidget(button("Clear", "Clear every curve", [this] {
                    // While a job runs, the session is the worker's, so only the drawings are
                    // emptied. Pending points are drained first so they do not reappear after the
                    // clear; later points still arrive.
                    if (Busy()) {
                      // The session belongs to the worker: only the pictures are emptied.
                      DrainNow();
                      for (RunChart* c : charts_) c->ClearAll();
                      for (RunChart* c : charts_) c->Refresh();
                      return;
                    }
                    // When idle, the clear goes through the session, and DrainNow then draws at
                    // once whatever it reported.
                    ClearMainPlots(session_);
                    DrainNow();
                  }),
                  1, 0);
  grid->addWidget(button("Simplex", "Find parameters to fit model to experiment", &MainWindow::OnSimplex), 1, 1);
  grid->addWidget(button("Save any curve", "Write a variable of the next run to a file", [this] {
                    // IfDrawAny decides what OnVarChosen does with the chosen variable: 0 writes
                    // it to a file, 1 plots it.
                    session_.run.IfDrawAny = 0;
                    varGroup_->show();
                  }),
                  2, 0);
  grid->addWidget(button("Draw any curve", "Plot a variable of the next run against time", [this] {
                    varGroup_->show();
                    session_.run.IfDrawAny = 1;
                  }),
                  2, 1);
  grid->addWidget(button("HH approx.", "The Hodgkin-Huxley approximation window", [this] { approx_->ShowInFront(); }),
                  3, 0);
  // Esc reaches Stop wherever the focus is in the window.
  auto* stopKey = new QAction("Stop", this);
  stopKey->setObjectName("Stop key");
  stopKey->setShortcut(QKeySequence(Qt::Key_Escape));
  stopKey->setShortcutContext(Qt::WindowShortcut);
  connect(stopKey, &QAction::triggered, this, [this] {
    // Esc reaches Stop only while the Stop button is enabled, that is, during a stoppable job.
    if (buttons_.value("Stop")->isEnabled()) observer_.RequestStop();
  });
  addAction(stopKey);
  grid->addWidget(button("Parameters...", "Show the parameter window", [this] {
                    paramWindow_->show();
                    paramWindow_->raise();
                  }),
                  3, 1);
  grid->addWidget(sweeps_->FiButton(), 4, 0);
  grid->addWidget(sweeps_->AdaptationButton(), 4, 1);
  // Sub-window buttons are registered under their texts, so they are looked up like the panel's
  // own.
  buttons_.insert(sweeps_->FiButton()->text(), sweeps_->FiButton());
  buttons_.insert(sweeps_->AdaptationButton()->text(), sweeps_->AdaptationButton());
  grid->addWidget(actInact_->Button(), 5, 0);
  grid->addWidget(analyses_->ThresholdButton(), 5, 1);
  grid->addWidget(analyses_->StatisticsBox(), 6, 0);
  grid->addWidget(maps_->MapButton(), 6, 1);
  buttons_.insert(analyses_->ThresholdButton()->text(), analyses_->ThresholdButton());
  buttons_.insert(maps_->MapButton()->text(), maps_->MapButton());
  layout->addLayout(grid);

  // The RunClamp button's pop-up: the second sample menu.
  samplePopup_ = new QMenu(this);
  QPushButton* run = buttons_.value("RunClamp");
  // A right-click on RunClamp opens the second sample menu at the cursor, which is the same choice
  // as the Samples menu.
  run->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(run, &QPushButton::customContextMenuRequested, this,
          [this, run](const QPoint& at) { samplePopup_->popup(run->mapToGlobal(at)); });

  timeLabel_ = new QLabel("Time=");
  timeLabel_->setObjectName("Time=");
  // The sample label may name an absolute path: it shows what fits and keeps
  // the panel at its width.
  sampleLabel_ = new ElidedLabel;
  sampleLabel_->setObjectName("sample file");
  layout->addWidget(timeLabel_);
  layout->addWidget(sampleLabel_);
  results_ = new ResultsPanel;
  layout->addWidget(results_);

  BuildVarToWrite(panel);
  layout->addWidget(varGroup_);
  layout->addStretch();

  auto* scroll = new QScrollArea;
  scroll->setObjectName("controls");
  scroll->setWidget(panel);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The width is fixed at the panel's hint plus 20, leaving room for the vertical scroll bar; the
  // horizontal one is off, so the panel never scrolls sideways.
  scroll->setFixedWidth(panel->sizeHint().width() + 20);
  return scroll;
}

void MainWindow::BuildVarToWrite(QWidget* parent) {
  varGroup_ = new QGroupBox("Var to write", parent);
  varGroup_->setObjectName("Var to write");
  varButtons_ = new QButtonGroup(varGroup_);
  auto* grid = new QGridLayout(varGroup_);
  grid->setVerticalSpacing(0);
  int i = 0;
  for (const char* caption : kVarItems) {
    auto* b = new QRadioButton(caption);
    b->setObjectName(caption);
    // The button id is VarToWriteIndex(caption), not the position in the list. OnVarChosen stores
    // that id and uses it to index Recordables().
    varButtons_->addButton(b, VarToWriteIndex(caption));
    // Thirteen rows per column: item i goes to row i % 13, column i / 13. The 37 captions fill
    // three columns, and "du_Reset" (i = 36) lands at row 10, column 2.
    grid->addWidget(b, i % 13, i / 13);
    ++i;
  }
  connect(varButtons_, &QButtonGroup::idClicked, this, &MainWindow::OnVarChosen);
  // Right-clicking the group shows its actions, the only one being CloseRadioGroup.
  varGroup_->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* close = new QAction("CloseRadioGroup", varGroup_);
  connect(close, &QAction::triggered, this, [this] {
    // Nothing chosen: the next run neither draws nor writes a variable.
    session_.run.IfDrawAny = 0;
    varGroup_->hide();
  });
  varGroup_->addAction(close);
}

void MainWindow::BuildCharts(QWidget* area) {
  // `mode` goes to OpenSaveDialog as the run's WriteMode. The boxes use 1 to 3, and 4 is the "Var
  // to write" case. An empty saveItem gives a box without a Save button.
  auto box = [this](const QString& title, const QList<RunChart*>& charts, const QString& saveItem, int mode) {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* head = new QHBoxLayout;
    auto* label = new QLabel("<b>" + title + "</b>");
    head->addWidget(label);
    head->addStretch();
    if (!saveItem.isEmpty()) {
      auto* save = new QPushButton("Save");
      save->setObjectName("Save " + title);
      auto* menu = new QMenu(save);
      QAction* item = menu->addAction(saveItem);
      item->setObjectName(saveItem);
      connect(item, &QAction::triggered, this, [this, mode] { OpenSaveDialog(mode); });
      actions_.insert(saveItem, item);
      save->setMenu(menu);
      saveButtons_ << save;
      head->addWidget(save);
    }
    v->addLayout(head);
    for (RunChart* c : charts) v->addWidget(c, 1);
    return w;
  };

  voltage_ = new RunChart("ms", "mV");
  voltage_->AddSeries(" V ", QColor(31, 78, 156));
  voltage_->AddSeries(" Surgery", QColor(200, 0, 200));
  voltage_->AddSeries("Thr", QColor(220, 30, 30));
  voltage_->AddSeries("VatE", QColor(0, 140, 60));
  voltage_->SetActive("VatE", false);

  current_ = new RunChart("ms", "nA");
  // Series added with Side::Right are scaled on this second axis, in mA/cm^2; the left axis is in
  // nA.
  current_->AddRightAxis("mA/cm^2");
  current_->AddSeries("PSC", Qt::black);
  current_->AddSeries("Iinj", QColor(140, 140, 140));
  current_->AddSeries("Im", QColor(31, 78, 156), RunChart::Side::Right);
  current_->AddSeries("-INa", QColor(220, 30, 30), RunChart::Side::Right);
  current_->AddSeries("-IK-IKA-IKD", QColor(0, 140, 60), RunChart::Side::Right);
  current_->AddSeries("du_Reset", QColor(230, 140, 0), RunChart::Side::Right);

  modelExp_ = new RunChart("ms", "V, Volts");
  modelExp_->AddSeries("Model", QColor(31, 78, 156));
  modelExp_->AddSeries("Experiment", QColor(220, 30, 30));

  gates1_ = new RunChart("ms", QString());
  // The gate charts keep a fixed 0..1 left range instead of following their data.
  gates1_->FixLeftRange(0, 1);
  gates1_->AddSeries("mm", QColor(220, 30, 30));
  gates1_->AddSeries("hh", QColor(31, 78, 156));
  gates1_->AddSeries("mmR", QColor(200, 0, 200));
  gates1_->AddSeries("hhR", QColor(0, 150, 160));
  gates2_ = new RunChart("ms", QString());
  gates2_->FixLeftRange(0, 1);
  gates2_->AddSeries("nn", QColor(0, 140, 60));
  gates2_->AddSeries("nM", QColor(230, 140, 0));
  gates2_->AddSeries("wAHP", QColor(120, 60, 170));

  // Charts are keyed by the names the run reports under. DrainNow, Chart and SetChartShown all use
  // these keys, and each object name is set equal to its key.
  charts_.insert(Q(chart::kVoltage), voltage_);
  charts_.insert(Q(chart::kCurrent), current_);
  charts_.insert(Q(chart::kModelExp), modelExp_);
  charts_.insert(Q(chart::kGates1), gates1_);
  charts_.insert(Q(chart::kGates2), gates2_);
  for (auto it = charts_.cbegin(); it != charts_.cend(); ++it) it.value()->setObjectName(it.key());

  voltageBox_ = box("Voltage", {voltage_}, "Save V to file", 1);
  currentBox_ = box("Current", {current_}, QString(), 0);
  modelBox_ = box("Model and experiment", {modelExp_}, "Save exp.&mod. curves to file", 2);
  gatesBox_ = box("Gates", {gates1_, gates2_}, "Save mmR and hhR (m and h for slow Na-current) to file", 3);

  paramsMemo_ = MakeMemo("ParamsMemo", [this] { ShowMemo(Memo::Params, false); });
  // The filter is on the viewport, where mouse events land, so a double click in the text reaches
  // eventFilter.
  paramsMemo_->viewport()->installEventFilter(this);
  paramsMemo_->setToolTip("Double click: apply the parameters typed here");
  simplexMemo_ = MakeMemo("SimplexMemo", [this] { ShowMemo(Memo::Simplex, false); });
  coeMemo_ = MakeMemo("CoeMemo", [this] { ShowMemo(Memo::Coe, false); });
  coeMemo_->setMaximumHeight(110);
  memoColumn_ = new QWidget;
  auto* memos = new QVBoxLayout(memoColumn_);
  memos->setContentsMargins(0, 0, 0, 0);
  memos->addWidget(paramsMemo_, 2);
  memos->addWidget(simplexMemo_, 2);
  memos->addWidget(coeMemo_, 0);
  memoColumn_->setMinimumWidth(330);

  auto* grid = new QGridLayout(area);
  chartGrid_ = grid;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(voltageBox_, 0, 0);
  grid->addWidget(currentBox_, 0, 1);
  grid->addWidget(modelBox_, 1, 0);
  grid->addWidget(gatesBox_, 1, 1);
  // Show and hide events of the four boxes reach eventFilter, which relays the grid each time one
  // changes.
  for (QWidget* box : {voltageBox_, currentBox_, modelBox_, gatesBox_}) box->installEventFilter(this);
  // The memo column spans both rows in column 2. Only columns 0 and 1 stretch, so the charts take
  // any extra width.
  grid->addWidget(memoColumn_, 0, 2, 2, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
}

QAction* MainWindow::AddItem(QMenu* menu, const QString& caption, std::function<void()> onTrigger, bool checkable) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(caption);
  a->setCheckable(checkable);
  connect(a, &QAction::triggered, this, [onTrigger = std::move(onTrigger)] { onTrigger(); });
  // Only the first action with a caption is kept in actions_; lookups by caption find that one.
  if (!actions_.contains(caption)) actions_.insert(caption, a);
  return a;
}

void MainWindow::BuildMenus() {
  // ---- File
  QMenu* file = menuBar()->addMenu("File");
  sessionMenus_ << file;
  // Opening File shows the parameter log and hides the gate charts, making room for what a load
  // writes.
  connect(file, &QMenu::aboutToShow, this, [this] {
    SetGateChartsVisible(false);
    ShowMemo(Memo::Params, true);
  });
  QAction* open = AddItem(file, "Open *.id file", [this] {
    auto* dialog = new QFileDialog(this, "Open *.id file", Q(session_.workDir), kFileFilter);
    dialog->setObjectName("openDialog");
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is non-blocking; a chosen file arrives through fileSelected, and the dialog
    // deletes itself on close.
    connect(dialog, &QFileDialog::fileSelected, this, &MainWindow::OpenParameterFile);
    dialog->open();
  });
  open->setShortcut(QKeySequence("Ctrl+O"));
  recent_ = new RecentFiles(file->addMenu("Recent files"), this);
  connect(recent_, &RecentFiles::Chosen, this, &MainWindow::OpenParameterFile);
  AddItem(file, "Save parameters as...", [this] {
    auto* dialog = new QFileDialog(this, "Save parameters as", Q(session_.workDir), kFileFilter);
    dialog->setObjectName("saveParamsDialog");
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix("id");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
      // The job fills this list on the worker and the follow-up reads it after the job ends, so
      // the shared pointer outlives both.
      auto unsaved = std::make_shared<std::vector<std::string>>();
      StartJob("Save parameters as", [this, unsaved, file = QDir::toNativeSeparators(path).toStdString()] {
        *unsaved = SaveParameterFile(session_, file);
      }, [this, unsaved](const QString& error) {
        // The message names only the first unsaved name, with " ..." when there are more; for
        // example 3 names give "Saved; not in the file ...: name1 ...".
        if (error.isEmpty() && !unsaved->empty())
          SetStatus("Saved; not in the file (set them again after loading): " + Q(unsaved->front()) +
                    (unsaved->size() > 1 ? " ..." : ""));
      });
    });
    dialog->open();
  });
  AddItem(
      file, "Default",
      [this] {
        // This runs on the window thread, not as a job; SetBusy disables it during jobs, so it
        // never meets a running worker.
        session_.workDir = session_.HomeDir;
        session_.ParamFileName.clear();
        SetDefaultConfiguration(session_);
        ApplySampleSettings();
        RefreshFromSession();
      },
      true);
  file->addSeparator();
  for (const char* name : kNamedFiles) {
    const QString caption = QString("'%1'").arg(name);
    // Named files are plain names, found in HomeDir by OpenNamedFile.
    QAction* a = AddItem(file, caption, [this, name] { OpenNamedFile(name); }, true);
    namedFiles_.insert(name, a);
  }
  file->addSeparator();
  AddItem(file, "Set params in window", [this] {
    ShowMemo(Memo::Params, true);
    // typingParams_ keeps the memo editable past SetBusy, which makes it read-only whenever busy
    // or not typing.
    typingParams_ = true;
    paramsMemo_->setReadOnly(false);
    session_.Log(Memo::Params, kSetParamsHint);
    // The hint goes through the session's log and is drained at once, instead of waiting for the
    // next timer tick.
    DrainNow();
  });
  file->addSeparator();
  AddItem(file, "Save all settings", [this] {
    StartJob("Save all settings", [this] { SaveSettings(session_); });
  });
  AddItem(file, "Restore previous settings", [this] {
    StartJob("Restore previous settings", [this] {
      RestoreSettings(session_);
      LoadSampleParameters(session_);  // what the next run applies first, shown
    });
  });

  file->addSeparator();
  // Not a child of the menu: a running computation, which disables the
  // menu's items, leaves Quit to the user.
  auto* quit = new QAction("Quit", this);
  quit->setObjectName("Quit");
  quit->setShortcut(QKeySequence("Ctrl+Q"));
  connect(quit, &QAction::triggered, this, &QWidget::close);
  file->addAction(quit);
  addAction(quit);
  actions_.insert("Quit", quit);

  // ---- Parameters
  QMenu* params = menuBar()->addMenu("Parameters");
  sessionMenus_ << params;
  QMenu* type = params->addMenu("HH_type");
  familyGroup_ = new QActionGroup(this);
  // ExclusiveOptional allows at most one checked item and also none. ApplyView relies on this when
  // the session's family matches no item.
  familyGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (const char* family : {"Passive", "Calmar", "Destexhe", "Migliore", "Cummins", "Chow", "Lyle"}) {
    QAction* a = AddItem(type, family, [this, family] {
      ChooseFamily(session_, family);
      RefreshFromSession();
    }, true);
    familyGroup_->addAction(a);
  }
  QMenu* order = params->addMenu("HH_order");
  orderGroup_ = new QActionGroup(this);
  orderGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (const char* o : {"1-point", "2-points"}) {
    QAction* a = AddItem(order, o, [this, o] {
      ChooseOrder(session_, o);
      RefreshFromSession();
    }, true);
    orderGroup_->addAction(a);
  }
  QAction* thr = AddItem(params, "ThrModel", [this] {
    // The click has already flipped the check, so isChecked is the new state being asked for.
    SetThrModel(session_, actions_.value("ThrModel")->isChecked());
    RefreshFromSession();
  }, true);
  thr->setShortcut(QKeySequence("Ctrl+T"));
  QAction* lif = AddItem(params, "LIF_model", [this] {
    SetLIFModel(session_, actions_.value("LIF_model")->isChecked());
    RefreshFromSession();
  }, true);
  lif->setShortcut(QKeySequence("Ctrl+L"));

  QMenu* block = params->addMenu("Blockage");
  const std::pair<const char*, BlockItem> blocks[] = {{"I_NaR", BlockItem::NaR}, {"I_Na", BlockItem::Na},
                                                       {"I_K", BlockItem::K},     {"I_KM", BlockItem::KM},
                                                       {"I_KA", BlockItem::KA},   {"I_Pass", BlockItem::Pass}};
  for (const auto& [caption, item] : blocks) {
    AddItem(block, caption, [this, caption = QString(caption), item = item] {
      QAction* a = actions_.value(caption);
      // The click has already flipped the check; undo that and show the flag.
      const bool before = !a->isChecked();
      // When ToggleBlock returns no value, the item is put back as it was before the click;
      // otherwise it shows the returned flag.
      const std::optional<bool> shown = ToggleBlock(session_, item);
      RefreshFromSession();
      a->setChecked(shown.value_or(before));
    }, true);
  }
  QMenu* leak = params->addMenu("IfSet_gL_or_tau");
  AddItem(leak, "gL is fixed", [this] { session_.NP.IfSet_gL_or_tau = 1; RefreshFromSession(); }, true);
  AddItem(leak, "tau is fixed", [this] { session_.NP.IfSet_gL_or_tau = 2; RefreshFromSession(); }, true);
  QMenu* rest = params->addMenu("IfSet_VL_or_Vrest");
  AddItem(rest, "VL is fixed", [this] { session_.NP.IfSet_VL_or_Vrest = 1; RefreshFromSession(); }, true);
  AddItem(rest, "Vrest is fixed", [this] { session_.NP.IfSet_VL_or_Vrest = 2; RefreshFromSession(); }, true);

  QMenu* clamp = params->addMenu("Clamp");
  AddItem(clamp, "Current-Clamp", [this] { ChooseClamp(session_, 2); RefreshFromSession(); }, true);
  AddItem(clamp, "Voltage-Clamp", [this] { ChooseClamp(session_, 1); RefreshFromSession(); }, true);
  // "Voltage-Clamp" and "for  Im" both choose clamp 1; ApplyView ticks them from separate view
  // flags.
  AddItem(clamp, "for  Im", [this] { ChooseClamp(session_, 1); RefreshFromSession(); }, true);
  AddItem(clamp, "for  gNa", [this] { ChooseClamp(session_, 3); RefreshFromSession(); }, true);
  clamp->addSeparator();
  AddItem(clamp, "Vh=Vexp", [this] {
    SetVhEqVexp(session_, actions_.value("Vh=Vexp")->isChecked());
    RefreshFromSession();
  }, true);

  params->addSeparator();
  AddItem(params, "FitPictureToExpData", [this] {
    session_.settings.FitPictureToExpData = actions_.value("FitPictureToExpData")->isChecked();
  }, true);
  AddItem(params, "Writing", [this] {
    // IfWrite flips between 1 and 0, and the tick follows it.
    session_.run.IfWrite = 1 - session_.run.IfWrite;
    actions_.value("Writing")->setChecked(session_.run.IfWrite == 1);
  }, true);
  AddItem(params, "NoCleaning", [this] {
    session_.settings.NoCleaning = actions_.value("NoCleaning")->isChecked();
  }, true);
  // The noise list: which input carries noise of amplitude NoiseToSignal
  // (a parameter-file key, or typed in "Set params in window").
  QMenu* noise = params->addMenu("Noise");
  for (const auto& [caption, kind] : {std::pair{"noise-conductance", NoiseKind::Conductance},
                                      std::pair{"noise-current", NoiseKind::Current}}) {
    AddItem(noise, caption, [this, kind = kind] { session_.settings.noise = kind; RefreshFromSession(); }, true);
  }
  params->addSeparator();
  QAction* window = AddItem(params, "Parameter window...", [this] {
    paramWindow_->show();
    paramWindow_->raise();
  });
  window->setShortcut(QKeySequence("Ctrl+P"));
  params->addAction(actInact_->GateCurvesItem());

  // ---- Samples (the main menu's and the RunClamp button's pop-up)
  QMenu* samples = menuBar()->addMenu("Samples");
  sessionMenus_ << samples << samplePopup_;
  auto sampleCaption = [](int k) { return QString("Smpl=%1").arg(k); };
  // Sample 0 comes last in both menus. ApplyView indexes both arrays from 0 to kSampleCols - 1, so
  // every one of those indices must be filled here.
  for (int k : {1, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 0}) {
    sampleItems_[k] = AddItem(samples, sampleCaption(k), [this, k] { ChooseSample(k); }, true);
    // Popup items belong to samplePopup_, which is in sessionMenus_, so SetBusy disables them as
    // well.
    samplePopupItems_[k] = samplePopup_->addAction(sampleCaption(k));
    samplePopupItems_[k]->setCheckable(true);
    connect(samplePopupItems_[k], &QAction::triggered, this, [this, k] { ChooseSample(k); });
  }

  // ---- Simplex: the parameters a fit may change
  QMenu* simplex = menuBar()->addMenu("Simplex");
  sessionMenus_ << simplex;
  // Row 0 gets no item: fitItems_ and MenuChecked are used from 1 to kFitRows - 1.
  for (int row = 1; row < kFitRows; ++row) {
    fitItems_[row] = AddItem(simplex, Q(FitMenuCaption(row)), [this, row] {
      session_.fit.MenuChecked[row] = fitItems_[row]->isChecked() ? 1 : 0;
    }, true);
  }
  simplex->addSeparator();
  AddItem(simplex, "Fit K-current", [this] {
    FitKCurrent(session_);
    RefreshFromSession();
  });
  AddItem(simplex, "Clear all marks", [this] {
    ClearAllMarks(session_);
    RefreshFromSession();
  });

  // ---- Help
  QMenu* help = menuBar()->addMenu("Help");
  AddItem(help, "User guide", [this] { ShowHelp(); })->setShortcut(QKeySequence::HelpContents);
}

// ---- Computations --------------------------------------------------------------

void MainWindow::StartJob(const QString& what, std::function<void()> job, std::function<void(const QString&)> after,
                          Stoppable stoppable) {
  // A request while busy is dropped, follow-up included; nothing queues.
  if (Busy()) return;
  // A stop left over from the previous job would otherwise end this one at its first Poll.
  observer_.ClearStop();
  afterJob_ = std::move(after);
  jobStoppable_ = stoppable;
  // The run's end time is read now, on the window thread. DrainNow divides reported run time by it
  // when the job gives no progress of its own.
  jobEnd_ = RunEndTime(session_.run);
  progress_->Begin();
  SetBusy(true);
  // The pause flag outlives jobs: set while idle, it holds the next job at its first Poll, and the
  // status says so.
  SetStatus(observer_.Paused() ? what + ": paused at its first step; press Pause again to go on" : what + "...");
  // The window applies its locked state (the controls' enabled-state changes,
  // layout and repaint requests) before the worker starts: that work would
  // otherwise overlap the first milliseconds of the run and slow a short run
  // by some 10 % on a two-core machine. The disabled controls cannot start
  // another job meanwhile.
  QCoreApplication::sendPostedEvents();
  computation_->Start(what, [this, job = std::move(job)] {
    // The worker's points are gathered without a lock until it ends.
    observer_.BeginWork();
    // The guard calls EndWork when the job returns or throws, so points gathered without a lock
    // are handed over either way.
    struct EndOfWork {
      GuiObserver& observer;
      ~EndOfWork() { observer.EndWork(); }
    } end{observer_};
    job();
  });
}

void MainWindow::OnJobFinished(const QString& what, const QString& error) {
  // The last points are drawn before the controls unlock and the view is rebuilt from the session.
  DrainNow();
  progress_->End();
  SetBusy(false);
  // The results panel is filled only by a completed RunClamp; a failed or stopped one leaves the
  // old results.
  if (what == "RunClamp" && error.isEmpty() && !session_.run.stopped) {
    QStringList lines;
    for (const std::string& l : RunSummaryLines(session_, session_.meas.RmsDev)) lines << Q(l);
    results_->Show(lines);
  }
  RefreshFromSession();
  // LastDuration is in seconds; for example 0.0123 gives "12.3 ms".
  const QString took = QString::number(computation_->LastDuration() * 1000, 'f', 1) + " ms";
  // The status takes only the error's first line; the full text goes to the error box below.
  if (!error.isEmpty())
    SetStatus(what + ": failed: " + error.section('\n', 0, 0));
  else if (jobStoppable_ == Stoppable::Yes && session_.run.stopped)
    SetStatus(what + ": stopped at t = " + QString::number(session_.run.t * 1000, 'f', 2) + " ms");
  else
    SetStatus(what + ": done in " + took);
  // A run the step limit cut ends early; its charts end where it ended.
  const std::string cut = StepLimitNote(session_.run);
  // A run cut by the step limit also gets its note appended to the status it was given above.
  if (error.isEmpty() && jobStoppable_ == Stoppable::Yes && !cut.empty()) SetStatus(statusLabel_->text() + "; " + Q(cut));
  sweeps_->Finished(what, error);
  analyses_->Finished(what, error);
  maps_->Finished(what, error);
  if (!error.isEmpty()) ShowError(error);
  if (afterJob_) {
    // The follow-up is moved out and cleared before it runs, so a follow-up that starts another
    // job can set afterJob_ without being overwritten.
    auto after = std::move(afterJob_);
    afterJob_ = nullptr;
    after(error);
  }
  emit ComputationFinished(what, error);
  // closeEvent set closePending_ while busy; closing now reaches closeEvent again, which accepts
  // since the job has ended.
  if (closePending_) close();
}

void MainWindow::SetBusy(bool busy) {
  // The items themselves, not only their menus: shortcuts (Ctrl+O, Ctrl+T ...)
  // reach an item of a disabled menu. The refresh after the computation
  // gives the sample items their own state back.
  for (QMenu* m : sessionMenus_) {
    m->menuAction()->setEnabled(!busy);
    for (QAction* a : m->findChildren<QAction*>()) a->setEnabled(!busy);
  }
  samplePopup_->setEnabled(!busy);
  for (const char* b : {"RunClamp", "Simplex", "Save any curve", "Draw any curve"}) buttons_.value(b)->setEnabled(!busy);
  for (QPushButton* b : saveButtons_) b->setEnabled(!busy);
  for (NumberField* f : fields_) f->setEnabled(!busy);
  varGroup_->setEnabled(!busy);
  paramWindow_->setEnabled(!busy);
  // The parameter memo is editable only when idle and "Set params in window" is active.
  paramsMemo_->setReadOnly(busy || !typingParams_);
  // Stop is enabled only while a stoppable job runs.
  buttons_.value("Stop")->setEnabled(busy && jobStoppable_ == Stoppable::Yes);
  sweeps_->SetBusy(busy, computation_->What());
  approx_->SetBusy(busy);
  actInact_->SetBusy(busy);
  analyses_->SetBusy(busy, computation_->What());
  maps_->SetBusy(busy, computation_->What());
}

void MainWindow::DrainNow() {
  // Take settles the keyed points and resets the observer's batch under its lock; everything below
  // works on this copy without the lock.
  ObserverBatch b = observer_.Take();
  approx_->Mirror(b);
  // Whole-chart clears are applied before any series, matching the batch rule that clearedCharts
  // come before the series' own changes.
  for (const std::string& c : b.clearedCharts) {
    if (RunChart* chart = charts_.value(Q(c))) chart->ClearAll();
    if (c == chart::kAnyVar) timeChart_->Clear();
    analyses_->ClearChart(c);
  }
  for (SeriesBatch& s : b.series) {
    if (s.chart == chart::kAnyVar) {
      if (s.cleared) timeChart_->Clear();
      timeChart_->AddPoints(s.points);
      continue;
    }
    // The first window whose Draw returns true takes the series, in this order: sweeps, act-inact,
    // maps, then analyses. Only series none of them claim reach the main charts.
    if (sweeps_->Draw(s) || actInact_->Draw(s) || maps_->Draw(s)) continue;
    if (analyses_->Draw(s)) continue;
    RunChart* chart = charts_.value(Q(s.chart));
    // A series for a chart no one knows is dropped.
    if (!chart) continue;
    const QString series = Q(s.series);
    // A cleared series is emptied before its points are added, which is the order the batch
    // records.
    if (s.cleared) chart->Clear(series);
    chart->Append(series, s.points);
  }
  for (const auto& [key, active] : b.active)
    if (RunChart* chart = charts_.value(Q(key.first))) chart->SetActive(Q(key.second), active);
  for (const auto& [key, axis] : b.axes)
    if (RunChart* chart = charts_.value(Q(key.first))) chart->SetAxis(Q(key.second), axis.min, axis.max, Q(axis.title));
  for (const auto& [label, text] : b.labels) {
    // Two labels go to their own widgets; every other label's text goes to the status line, so the
    // last one in the batch wins there.
    if (label == "Time=") timeLabel_->setText(Q(text));
    else if (label == "sample file") sampleLabel_->SetFullText(Q(text));
    else SetStatus(Q(text));
  }
  for (const auto& [memo, m] : b.memos) {
    QStringList lines;
    lines.reserve(static_cast<int>(m.lines.size()));
    for (const std::string& l : m.lines) lines << Q(l);
    if (memo == Memo::Messages) {
      if (m.cleared) messages_->Clear();
      if (!lines.isEmpty()) messages_->Append(lines.join('\n'));
      continue;
    }
    // MemoWidget returns null only for Messages, which the branch above has already handled.
    QPlainTextEdit* w = MemoWidget(memo);
    if (m.cleared) w->clear();
    if (!lines.isEmpty()) w->appendPlainText(lines.join('\n'));
    if (m.colour) {
      const MemoColour c = *m.colour;
      SetTextColour(w, c == MemoColour::Red ? QColor(200, 0, 0)
                       : c == MemoColour::Purple ? QColor(128, 0, 128)
                                                 : palette().color(QPalette::Text));
    }
  }
  // The fraction is shown as a rounded percent, for example 0.347 giving 35%.
  if (b.progress) SetStatus(QString("%1 %2%").arg(Q(b.progress->second)).arg(qRound(100 * b.progress->first)));
  if (b.progress) sweeps_->Progress(b.progress->first, b.progress->second);
  if (b.progress) analyses_->Progress(b.progress->first, b.progress->second);
  if (b.progress) maps_->Progress(b.progress->first, b.progress->second);
  if (b.progress) progress_->Update(b.progress->first);
  else if (b.runTime && Busy() && jobEnd_ > 0) progress_->Update(*b.runTime / jobEnd_);
  for (int i = 0; i < b.beeps; ++i) QApplication::beep();
  // Charts are refreshed once per drain instead of once per series.
  for (RunChart* c : charts_) c->Refresh();
  timeChart_->Refresh();
  sweeps_->Refresh();
  analyses_->Refresh();
  maps_->Refresh();
  // The buffers go back to the observer only after every window above has been given the points.
  observer_.Recycle(std::move(b));
}

// ---- Refresh ---------------------------------------------------------------------

void MainWindow::ApplySampleSettings() {
  // Every run first applies the selected sample's own settings (its file
  // section, or the built-in sample's protocol); applied now, the fields show
  // what the next run uses.
  try {
    // Runs on the window thread; an Error is shown in a box and not passed on, so start-up and
    // sample choice go on.
    LoadSampleParameters(session_);
  } catch (const Error& e) {
    ShowError(Q(e.what()));
  }
}

void MainWindow::RefreshFromSession() { ApplyView(CorrespondParametersToTheForm(session_)); }

void MainWindow::ApplyView(const FormView& v) {
  const Session& s = session_;
  // Items are ticked by matching their text to the view's name; with no match, every item is
  // unticked.
  for (QAction* a : familyGroup_->actions()) a->setChecked(a->text() == Q(v.modelTicked));
  for (QAction* a : orderGroup_->actions()) a->setChecked(a->text() == Q(v.orderTicked));
  actions_.value("ThrModel")->setChecked(v.ThrModelTicked);
  actions_.value("LIF_model")->setChecked(v.LIF_modelTicked);
  actions_.value("I_NaR")->setChecked(v.I_NaRTicked);
  actions_.value("noise-conductance")->setChecked(s.settings.noise == NoiseKind::Conductance);
  actions_.value("noise-current")->setChecked(s.settings.noise == NoiseKind::Current);
  actions_.value("I_Na")->setChecked(v.I_NaTicked);
  actions_.value("I_K")->setChecked(v.I_KTicked);
  actions_.value("I_KM")->setChecked(v.I_KMTicked);
  actions_.value("I_KA")->setChecked(v.I_KATicked);
  actions_.value("I_Pass")->setChecked(v.I_PassTicked);
  actions_.value("Current-Clamp")->setChecked(v.currentClampTicked);
  actions_.value("Voltage-Clamp")->setChecked(v.voltageClampTicked);
  actions_.value("for  Im")->setChecked(v.forImTicked);
  actions_.value("for  gNa")->setChecked(v.forGNaTicked);
  actions_.value("Vh=Vexp")->setChecked(s.settings.VhEqVexp);
  actions_.value("gL is fixed")->setChecked(v.gLFixedTicked);
  actions_.value("tau is fixed")->setChecked(v.tauFixedTicked);
  actions_.value("VL is fixed")->setChecked(v.VLFixedTicked);
  actions_.value("Vrest is fixed")->setChecked(v.VrestFixedTicked);
  actions_.value("Default")->setChecked(v.defaultTicked);
  for (auto it = namedFiles_.cbegin(); it != namedFiles_.cend(); ++it)
    it.value()->setChecked(!v.paramFileTicked.empty() && it.key() == Q(v.paramFileTicked));
  actions_.value("FitPictureToExpData")->setChecked(s.settings.FitPictureToExpData);
  actions_.value("NoCleaning")->setChecked(s.settings.NoCleaning);
  actions_.value("Writing")->setChecked(s.run.IfWrite == 1);
  for (int k = 0; k < kSampleCols; ++k) {
    sampleItems_[k]->setChecked(k == v.smplTicked);
    samplePopupItems_[k]->setChecked(k == v.smplTicked);
    // The two sample menus are enabled from separate flags, so an item can be available in one and
    // not the other.
    sampleItems_[k]->setEnabled(v.firstSampleMenuEnabled[k]);
    samplePopupItems_[k]->setEnabled(v.secondSampleMenuEnabled[k]);
  }
  for (int row = 1; row < kFitRows; ++row) fitItems_[row]->setChecked(s.fit.MenuChecked[row] == 1);
  ApplyMainFields(v);
  paramWindow_->Apply(v);
  UpdateStepCount();
  UpdateTitle();
}

void MainWindow::ApplyMainFields(const FormView& v) {
  for (const char* name : {"Iind", "t_Iind", "t_end", "Freq_Iind", "t_IindShift", "uu", "ss"})
    if (const ShownField* f = v.Field(name)) fields_.value(name)->Show(f->value);
  // The holding field shows the view's Vh minus Vrest, in mV, not a raw parameter.
  fields_.value("Vh")->Show(v.VhMinusVrest_mV);
  fields_.value("Tolerance")->Show(session_.settings.Tolerance);
  // The current and the holding-potential field share their place.
  IindCaption_->setVisible(v.IindFieldVisible);
  fields_.value("Iind")->setVisible(v.IindFieldVisible);
  VhCaption_->setVisible(v.VhFieldVisible);
  fields_.value("Vh")->setVisible(v.VhFieldVisible);
}

void MainWindow::UpdateStepCount() {
  const QString cut = Q(StepLimitNote(session_.run));
  // For example "NSteps = 20000 (limit)", with the limit's note as the tooltip; without a limit
  // the tooltip is empty.
  stepsLabel_->setText(QString("NSteps = %1").arg(session_.run.NSteps) + (cut.isEmpty() ? "" : " (limit)"));
  stepsLabel_->setToolTip(cut);
}

void MainWindow::ShowStepLimit() {
  const std::string cut = StepLimitNote(session_.run);
  if (!cut.empty()) SetStatus(Q(cut));
}

void MainWindow::UpdateTitle() {
  // Without a file name, the title says "built-in configuration"; otherwise it shows only the
  // file's name, not its path.
  const QString file = session_.ParamFileName.empty() ? QString("built-in configuration")
                                                      : QFileInfo(Q(session_.ParamFileName)).fileName();
  setWindowTitle("hhlab - " + Q(session_.NP.HH_type) + " " + Q(session_.NP.HH_order) + " - " + file);
  setWindowFilePath(Q(session_.ParamFileName));
}

// ---- Controls ------------------------------------------------------------------

void MainWindow::ShowRunCharts() {
  voltageBox_->show();
  currentBox_->show();
  SetGateChartsVisible(true);
}

void MainWindow::OnRunClamp() {
  ShowRunCharts();
  StartJob(
      "RunClamp",
      [this] {
        RunClampUS(session_, session_.run.uu, session_.run.ss);
        // RunState is set on the worker after the run returns, and stays unset if RunClampUS
        // throws.
        session_.run.RunState = 'R';
      },
      {}, Stoppable::Yes);
}

void MainWindow::ShowFitLayout() {
  ShowMemo(Memo::Simplex, true);
  ShowMemo(Memo::Coe, true);
  SetGateChartsVisible(false);
  voltageBox_->hide();
  currentBox_->hide();
}

void MainWindow::OnSimplex() {
  ShowFitLayout();
  StartJob(
      "Simplex",
      [this] {
        ReadFitMarks(session_);
        SimplexFit(session_);
      },
      {}, Stoppable::Yes);
}

void MainWindow::OnPause() {
  const bool paused = !observer_.Paused();
  observer_.SetPaused(paused);
  buttons_.value("Pause")->setChecked(paused);
  // While idle, RunState mirrors the pause; during a job it is left to the run.
  if (!Busy()) session_.run.RunState = paused ? 'P' : ' ';
  if (paused)
    SetStatus("Paused: press Pause again to go on");
  else
    SetStatus(Busy() ? computation_->What() + "..." : QString("Pause released"));
}

void MainWindow::OnFieldEdited(const QString& name, double value) {
  // Edits while busy are ignored: the worker owns the session.
  if (Busy()) return;
  try {
    if (name == "Vh") {
      SetHoldingShown(session_, value);
    } else if (name == "Tolerance") {
      SetToleranceShown(session_, value);
    } else {
      SetShownValue(session_, name.toStdString(), value);
    }
  } catch (const Error& e) {
    // On a refused value the error goes to the status, and the refresh puts the session's value
    // back into the field.
    lastError_ = Q(e.what());
    SetStatus(lastError_);
    RefreshFromSession();
    return;
  }
  if (name == "t_end") {
    UpdateStepCount();
    ShowStepLimit();
  }
}

void MainWindow::OnVarChosen(int item) {
  varGroup_->hide();
  session_.settings.VarToWrite = item;
  // No item stays selected.
  varButtons_->setExclusive(false);
  if (QAbstractButton* b = varButtons_->button(item)) b->setChecked(false);
  varButtons_->setExclusive(true);
  if (session_.run.IfDrawAny == 1) {
    ShowRunCharts();
    // The id from VarToWriteIndex indexes Recordables() directly, so the two must agree.
    const Recordable& variable = Recordables()[static_cast<size_t>(item)];
    timeChart_->SetVariable(Q(variable.name), Q(variable.unit));
    StartJob(
        "RunClamp", [this] { RunClampUS(session_, session_.run.uu, session_.run.ss); },
        [this](const QString&) { session_.run.IfDrawAny = 0; }, Stoppable::Yes);
  } else {
    OpenSaveDialog(4);
  }
}

void MainWindow::OpenSaveDialog(int writeMode) {
  auto* dialog = new QFileDialog(this, "Save", Q(session_.HomeDir), kDataFilter);
  dialog->setObjectName("saveDialog");
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QFileDialog::fileSelected, this,
          [this, writeMode](const QString& path) { StartSaveRun(writeMode, path); });
  dialog->open();
}

void MainWindow::StartSaveRun(int writeMode, const QString& path) {
  if (Busy()) return;
  session_.run.DlgFile = QDir::toNativeSeparators(path).toStdString();
  session_.workDir = session_.HomeDir;
  session_.run.WriteMode = writeMode;
  SetGateChartsVisible(true);
  // Modes 1 to 3 run at once; mode 4, a variable to write, first asks whether to run RunClamp.
  if (writeMode != 4) {
    RunForFile(path);
    return;
  }
  auto* ask = new QMessageBox(QMessageBox::Question, "hhlab", "Run \"RunClamp\"", QMessageBox::Yes | QMessageBox::No,
                              this);
  ask->setObjectName("runQuestion");
  ask->setAttribute(Qt::WA_DeleteOnClose);
  connect(ask, &QMessageBox::finished, this, [this, path](int answer) {
    if (answer == QMessageBox::Yes) {
      RunForFile(path);
    } else {
      // The firing clamp, the other run that can write the file, is not part of this window.
      session_.run.WriteMode = 0;
    }
  });
  ask->open();
}

void MainWindow::RunForFile(const QString& path) {
  // What the file holds now stays until the user accepts what the run writes.
  std::shared_ptr<KeptFile> kept;
  try {
    // KeptFile is made before the run. If it cannot be made, nothing runs and the write mode is
    // reset.
    kept = std::make_shared<KeptFile>(QDir::toNativeSeparators(path).toStdString());
  } catch (const Error& e) {
    session_.run.WriteMode = 0;
    ShowError(Q(e.what()));
    return;
  }
  ShowRunCharts();
  StartJob(
      "RunClamp",
      [this] {
        RunClampUS(session_, session_.run.uu, session_.run.ss);
        session_.run.RunState = 'R';
      },
      [this, path, kept](const QString& error) {
        // The write mode is reset whatever the outcome. A stopped run leaves the kept content and
        // says the file was not written.
        session_.run.WriteMode = 0;
        if (!error.isEmpty()) return;  // nothing was committed
        if (session_.run.stopped) {
          SetStatus(statusLabel_->text() + "; " + path + " not written");
          return;
        }
        // Only a completed run reaches the question of whether the columns are acceptable.
        AskColumnsOk(kept);
      },
      Stoppable::Yes);
}

void MainWindow::AskColumnsOk(std::shared_ptr<KeptFile> kept) {
  ui::AskColumnsOk(this, "columnsQuestion", session_.logs.ColumnsMsg, std::move(kept),
                   [this](const QString& said, bool failed) {
                     if (failed) {
                       ShowError(said);
                       return;
                     }
                     SetStatus(said);
                     // The answer also goes into the Messages log and is drained at once.
                     session_.Log(Memo::Messages, said.toStdString());
                     DrainNow();
                   });
}

void MainWindow::OpenParameterFile(const QString& path) {
  if (Busy()) return;
  ShowMemo(Memo::Params, true);
  const QFileInfo info(path);
  // Sample files named in the parameter file are found beside it. A file
  // that is refused leaves the session (and the title) as they were.
  const std::string file = QDir::toNativeSeparators(info.absoluteFilePath()).toStdString();
  const std::string folder = QDir::toNativeSeparators(info.absolutePath()).toStdString();
  StartJob("Open *.id file", [this, file, folder] {
    LoadConfigurationFile(session_, file, folder);
    LoadSampleParameters(session_);  // what the next run applies first, shown
  }, [this, path](const QString& error) {
    // Only a file that loaded without error goes into the recent list.
    if (error.isEmpty()) recent_->Add(path);
  });
}

void MainWindow::OpenNamedFile(const QString& name) {
  if (Busy()) return;
  ShowMemo(Memo::Params, true);
  StartJob("'" + name + "'", [this, file = name.toStdString()] {
    // A named file is a bare name, resolved in HomeDir.
    LoadConfigurationFile(session_, file, session_.HomeDir);
    LoadSampleParameters(session_);
  });
}

void MainWindow::ChooseSample(int k) {
  std::array<bool, kSampleCols> checked{};
  // Only k is marked; SelectSample turns that mark and the sample count into the session's Smpl.
  checked[k] = true;
  for (int j = 0; j < kSampleCols; ++j) {
    sampleItems_[j]->setChecked(j == k);
    samplePopupItems_[j]->setChecked(j == k);
  }
  session_.inputs().samples.Smpl = SelectSample(checked, session_.inputs().samples.NSmpls);
  // Sample 0 turns off fitting the picture to experimental data.
  if (k == 0) session_.settings.FitPictureToExpData = false;
  ApplySampleSettings();
  RefreshFromSession();
}

void MainWindow::ApplyTypedParams() {
  if (Busy()) return;
  std::vector<std::string> lines;
  // The lines are copied before the memo is hidden; the job gets its own copy by value.
  for (const QString& line : paramsMemo_->toPlainText().split('\n')) lines.push_back(line.toStdString());
  ShowMemo(Memo::Params, false);
  typingParams_ = false;
  paramsMemo_->setReadOnly(true);
  StartJob("Memo.id", [this, lines] { ApplyTypedParameters(session_, lines); });
}

void MainWindow::LayOutCharts() {
  // A chart box that is hidden gives its place to its neighbour in the row,
  // and a row with none shown gives its height to the other: no blank hole.
  const bool v = !voltageBox_->isHidden(), c = !currentBox_->isHidden(), m = !modelBox_->isHidden(),
             g = !gatesBox_->isHidden();
  // A box is moved only when its place or span changes, so an unchanged layout is not redone.
  auto place = [this](QWidget* box, int row, int column, int span) {
    int r, col, rs, cs;
    chartGrid_->getItemPosition(chartGrid_->indexOf(box), &r, &col, &rs, &cs);
    if (r == row && col == column && cs == span) return;
    chartGrid_->removeWidget(box);
    chartGrid_->addWidget(box, row, column, 1, span);
  };
  place(voltageBox_, 0, 0, c ? 1 : 2);
  // For example, with the voltage box hidden the current box moves to column 0 and spans both
  // columns.
  place(currentBox_, 0, v ? 1 : 0, v ? 1 : 2);
  place(modelBox_, 1, 0, g ? 1 : 2);
  place(gatesBox_, 1, m ? 1 : 0, m ? 1 : 2);
  // A row with both boxes hidden gets stretch 0, so the other row takes the height.
  chartGrid_->setRowStretch(0, v || c ? 1 : 0);
  chartGrid_->setRowStretch(1, m || g ? 1 : 0);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) &&
      (watched == voltageBox_ || watched == currentBox_ || watched == modelBox_ || watched == gatesBox_)) {
    LayOutCharts();
    // A running computation leaves uncomputed what only hidden charts would draw.
    for (auto it = charts_.cbegin(); it != charts_.cend(); ++it)
      observer_.SetChartShown(it.key().toStdString(), it.value()->isVisibleTo(this));
    // Returning false lets the show or hide event reach the box as usual.
    return false;
  }
  if (paramsMemo_ && watched == paramsMemo_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    ApplyTypedParams();
    // The double click is consumed, so the memo does not also select a word.
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::ShowError(const QString& text) {
  lastError_ = text;
  // open() shows the box without blocking, and WA_DeleteOnClose frees it; the text is also kept in
  // lastError_.
  auto* box = new QMessageBox(QMessageBox::Warning, "hhlab", text, QMessageBox::Ok, this);
  box->setObjectName("errorMessage");
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void MainWindow::SetStatus(const QString& text) { statusLabel_->SetFullText(text); }

void MainWindow::ShowHelp() {
  // An existing guide is found by its object name and reused; a new one is made only when none is
  // found.
  auto* guide = findChild<UserGuide*>("userGuide");
  if (!guide) guide = new UserGuide(this);
  guide->show();
  guide->raise();
}

// ---- Visibility ----------------------------------------------------------------

void MainWindow::SetGateChartsVisible(bool visible) { gatesBox_->setVisible(visible); }

QPlainTextEdit* MainWindow::MemoWidget(Memo memo) const {
  switch (memo) {
    case Memo::Params: return paramsMemo_;
    case Memo::Simplex: return simplexMemo_;
    case Memo::Coe: return coeMemo_;
    // Messages has its own window, so there is no memo widget for it here.
    case Memo::Messages: break;
  }
  return nullptr;
}

void MainWindow::ShowMemo(Memo memo, bool visible) {
  if (QPlainTextEdit* w = MemoWidget(memo)) w->setVisible(visible);
  UpdateMemoColumn();
}

void MainWindow::UpdateMemoColumn() {
  // With all three memos hidden, the column goes too and the charts take its width.
  memoColumn_->setVisible(!paramsMemo_->isHidden() || !simplexMemo_->isHidden() || !coeMemo_->isHidden());
}

RunChart* MainWindow::Chart(std::string_view name) const { return charts_.value(Q(name)); }

void MainWindow::closeEvent(QCloseEvent* event) {
  if (Busy()) {
    // A run cannot be abandoned half way (it owns the session); close when it ends.
    closePending_ = true;
    observer_.RequestStop();
    observer_.SetPaused(false);
    SetStatus("Closing when " + computation_->What() + " ends...");
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace hhlab::ui
