// The main window and the parameter window driven as a user drives them:
// menus, buttons, fields, file dialogs and message boxes, under the offscreen
// platform. Computations run on the window's worker thread; the tests wait
// for them with QTRY_ and QSignalSpy.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/number_text.h"
#include "fit/fit_table.h"
#include "runs/run_plot.h"
#include "ui/main_window.h"
#include "ui/messages_window.h"
#include "ui/number_field.h"
#include "ui/param_window.h"
#include "ui/run_chart.h"
#include "ui/time_chart_window.h"
#include "ui_test_helpers.h"
#include "ui_test_main.h"

using namespace hhlab;
using namespace hhlab::ui;
using hhlab::ui::test::Type;

namespace {

constexpr int kRunTimeout = 60000;  // ms; a run here takes well under a second

QString Example(const char* name) { return QString(HHLAB_SOURCE_DIR) + "/examples/" + name; }

// Types a value into a field and confirms it with Enter.
template <class T>
T* WaitForChild(QWidget& parent, const QString& name) {
  T* found = nullptr;
  if (!QTest::qWaitFor([&] { return (found = parent.findChild<T*>(name)) != nullptr && found->isVisible(); }, 5000))
    return nullptr;
  return found;
}

// Chooses `path` in the open or save dialog that the window has just shown.
void ChooseInDialog(QWidget& window, const QString& dialogName, const QString& path) {
  auto* dialog = WaitForChild<QFileDialog>(window, dialogName);
  QVERIFY(dialog);
  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  QVERIFY(name);
  name->setText(path);
  if (dialogName == "saveDialog" && QFile::exists(path)) {
    // The dialog asks before it replaces a file; the user says Yes.
    QTimer::singleShot(0, dialog, [] {
      QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      box->button(QMessageBox::Yes)->click();
    });
  }
  static_cast<QDialog*>(dialog)->accept();
}

void Answer(QWidget& window, const QString& boxName, QMessageBox::StandardButton answer) {
  auto* box = WaitForChild<QMessageBox>(window, boxName);
  QVERIFY(box);
  box->button(answer)->click();
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<MainWindow> w_;

  bool WaitIdle(int timeout = kRunTimeout) {
    return QTest::qWaitFor([this] { return !w_->Busy(); }, timeout);
  }
  void ClickAndWait(const QString& button) {
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    QTest::mouseClick(w_->Button(button), Qt::LeftButton);
    QVERIFY(done.wait(kRunTimeout));
  }
  void Load(const QString& path) {
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    w_->Action("Open *.id file")->trigger();
    ChooseInDialog(*w_, "openDialog", path);
    QVERIFY(done.wait(kRunTimeout));
  }

 private slots:
  void init() {
    QVERIFY(hhlab::ui::test::OpenWorkbench(home_, w_));
  }

  void cleanup() {
    w_.reset();
    home_.reset();
  }

  void StartUpState() {
    // The built-in configuration: slow Na current of the squid axon, voltage
    // clamp with the Na conductance read out, ten built-in samples.
    QVERIFY(w_->Action("Calmar")->isChecked());
    QVERIFY(!w_->Action("Migliore")->isChecked());
    QVERIFY(w_->Action("1-point")->isChecked());
    QVERIFY(w_->Action("I_Na")->isChecked() && w_->Action("I_K")->isChecked() && w_->Action("I_Pass")->isChecked());
    QVERIFY(!w_->Action("I_NaR")->isChecked());
    QVERIFY(w_->Action("Voltage-Clamp")->isChecked() && w_->Action("for  gNa")->isChecked());
    QVERIFY(!w_->Action("Current-Clamp")->isChecked());
    QVERIFY(w_->Action("Default")->isChecked());
    QVERIFY(w_->Action("Vrest is fixed")->isChecked());
    QVERIFY(!w_->Action("FitPictureToExpData")->isChecked());
    QVERIFY(w_->SampleItem(1)->isChecked() && w_->SamplePopupItem(1)->isChecked());
    QVERIFY(w_->SamplePopupItem(10)->isEnabled() && !w_->SamplePopupItem(11)->isEnabled());
    QVERIFY(!w_->Action("'Quor.id'")->isVisible() && !w_->Action("'Quor_I.id'")->isVisible());
    QVERIFY(w_->Action("'AP.id'")->isVisible());
    // The Simplex marks: the Na coefficients, not tau.
    QVERIFY(w_->FitItem(FitRowByName("gNaR"))->isChecked());
    QVERIFY(!w_->FitItem(FitRowByName("tau_m"))->isChecked());
    QVERIFY(!w_->FitItem(FitRowByName("b2NaR"))->isChecked());

    // Fields and their units: the protocol of built-in sample 1, which the
    // first run applies (a step from rest to -40 mV; 10 ms at 0.05 ms is 200 steps).
    QVERIFY(w_->Field("Vh")->isVisible());
    QVERIFY(!w_->Field("Iind")->isVisible());
    QCOMPARE(w_->findChild<QLabel*>("caption_t_end")->text(), QString(" t_end, ms: "));
    QCOMPARE(w_->Field("t_end")->value(), 10.0);
    QCOMPARE(w_->Field("Vh")->value(), 20.0);
    QCOMPARE(w_->session().run.NSteps, 200);
    QCOMPARE(w_->StepsLabel()->text(), QString("NSteps = 200"));
    QCOMPARE(w_->session().run.t_end, 0.01);
    ParamWindow* p = w_->Parameters();
    QVERIFY(!p->isVisible());
    QCOMPARE(p->Field("dt")->value(), 0.05);
    QCOMPARE(p->Field("Vrest")->value(), -60.0);
    QCOMPARE(p->Field("Square")->value(), 2.73);
    QVERIFY(p->Field("Vrest")->isEnabled() && !p->Field("VL")->isEnabled());
    QVERIFY(p->Field("gNaR")->isEnabled() && !p->Field("gNa")->isEnabled());
    QCOMPARE(p->Caption("gNaR")->text(),
             QString(" gNaR, mS/cm^2                     x S = ") + QString::fromStdString(FormatFixed(44 * 2.73e-5 * 1e6, 7, 2)) + " nS");
    QCOMPARE(p->NaRTypeList()->currentText(), QString("Zastek"));

    // Hidden until used.
    QVERIFY(!w_->MemoWidget(Memo::Params)->isVisible());
    QVERIFY(!w_->MemoWidget(Memo::Simplex)->isVisible());
    QVERIFY(!w_->VarToWriteGroup()->isVisible());
    QCOMPARE(w_->TimeLabel()->text(), QString("Time="));
    // No button of an analysis this build does not have.
    for (const char* absent : {"Rate (ens.)", "WithNoise", "Make linear F,G"})
      QVERIFY(!w_->findChild<QPushButton*>(absent));
  }

  void RunClampDrawsTheRunAndEndsWithItsTrace() {
    Load(Example("calmar_spikes.id"));
    QVERIFY(w_->Action("Current-Clamp")->isChecked());
    Type(w_->Field("t_end"), "100");
    QCOMPARE(w_->StepsLabel()->text(), QString("NSteps = 2000"));
    QTest::mouseClick(w_->Button("RunClamp"), Qt::LeftButton);
    QVERIFY(w_->Busy());
    QVERIFY(!w_->Button("RunClamp")->isEnabled());  // no second run meanwhile
    QVERIFY(!w_->Button("Simplex")->isEnabled());
    QVERIFY(w_->Button("Pause")->isEnabled());
    QVERIFY(!w_->Action("ThrModel")->isEnabled());  // its Ctrl+T would change the running model
    QVERIFY(!w_->Action("Open *.id file")->isEnabled());
    QVERIFY(WaitIdle());
    QVERIFY(w_->Action("ThrModel")->isEnabled());
    QVERIFY(w_->SampleItem(1)->isEnabled());
    QVERIFY(w_->Button("RunClamp")->isEnabled());

    const Session& s = w_->session();
    QCOMPARE(s.run.iStep, s.run.NSteps);
    QCOMPARE(s.run.NSteps, 2000);
    QVERIFY(s.meas.nSpikes > 3);
    RunChart* v = w_->Chart(chart::kVoltage);
    // Step 1 and every n_Draw-th step, and the peaks and troughs between
    // drawn steps (a few per spike).
    const int drawnSteps = 1 + s.run.NSteps / s.run.n_Draw;
    QVERIFY(v->PointCount(" V ") > drawnSteps);
    QVERIFY(v->PointCount(" V ") <= drawnSteps + 4 * s.meas.nSpikes + 4);
    const QPointF last = v->Points(" V ").last();
    QCOMPARE(last.x(), s.run.t * 1000);
    QCOMPARE(last.y(), s.NV.V * 1000);
    double top = -1e9;
    for (const QPointF& p : v->Points(" V ")) top = std::max(top, p.y());
    QVERIFY(top > 0);  // spikes overshoot 0 mV
    QVERIFY(!v->IsCurveVisible("VatE"));  // one compartment
    RunChart* c = w_->Chart(chart::kCurrent);
    QCOMPARE(c->Points("Im").last().y(), s.NV.Isum);
    QCOMPARE(c->Points("-INa").last().y(), -s.proc.INA);
    QCOMPARE(w_->Chart(chart::kGates1)->Points("mm").last().y(), s.NV.mm);
    QCOMPARE(w_->Chart(chart::kGates2)->Points("nn").last().y(), s.NV.nn);
    // Current clamp: the model's voltage from rest, in mV, spikes upward.
    QCOMPARE(w_->Chart(chart::kModelExp)->Points("Model").last().y(), s.run.Vmod * 1000);
    QCOMPARE(w_->Chart(chart::kModelExp)->AxisTitle("left"), QString("V - Vrest, mV"));
    double modelTop = -1e9;
    for (const QPointF& p : w_->Chart(chart::kModelExp)->Points("Model")) modelTop = std::max(modelTop, p.y());
    QVERIFY(modelTop > 60);  // a spike rises some 90 mV above rest
    // The injected current: 0 before its window, Iind (in nA) within it.
    const QList<QPointF> Iinj = c->Points("Iinj");
    QVERIFY(!Iinj.isEmpty());
    for (const QPointF& p : Iinj) {
      const double d = p.x() - s.run.t_IindShift * 1000;
      if (d <= 0 || d > s.run.t_Iind * 1000) QCOMPARE(p.y(), 0.0);
      else QCOMPARE(p.y(), s.run.Iind / 1000);
    }
    QCOMPARE(w_->TimeLabel()->text(), QString("t= 100.00 ms"));
    QCOMPARE(w_->SampleLabel()->text(), QString("\"NoFile\""));
    QCOMPARE(s.run.RunState, 'R');

    // "Clear" empties every curve; double click hides one.
    QTest::mouseClick(w_->Button("Clear"), Qt::LeftButton);
    QCOMPARE(v->PointCount(" V "), 0);
    QCOMPARE(c->PointCount("Im"), 0);
  }

  void PauseHoldsTheRunAndASecondClickResumesIt() {
    // Pressed with no run, Pause holds the next run at its first step.
    QTest::mouseClick(w_->Button("Pause"), Qt::LeftButton);
    QCOMPARE(w_->session().run.RunState, 'P');
    QVERIFY(w_->Button("Pause")->isChecked());
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    QTest::mouseClick(w_->Button("RunClamp"), Qt::LeftButton);
    RunChart* v = w_->Chart(chart::kVoltage);
    QTRY_COMPARE(v->PointCount(" V "), 1);  // step 1 is drawn, then the run waits
    QTest::qWait(300);
    QVERIFY(w_->Busy());
    QCOMPARE(done.count(), 0);
    QCOMPARE(v->PointCount(" V "), 1);
    QTest::mouseClick(w_->Button("Pause"), Qt::LeftButton);
    QVERIFY(!w_->Button("Pause")->isChecked());
    QVERIFY(done.wait(kRunTimeout));
    QVERIFY(done.first().at(1).toString().isEmpty());
    QCOMPARE(v->PointCount(" V "), 1 + w_->session().run.NSteps / w_->session().run.n_Draw);
  }

  // The gate charts hidden while a run goes on: the gates of the silent slow
  // Na channel are no longer computed nor drawn, the conducting gates and the
  // voltage go on; the next run shows the charts and draws every gate again.
  void HiddenGateChartsHoldTheSilentGatesOnly() {
    Load(Example("calmar_spikes.id"));
    Type(w_->Field("t_end"), "100");  // 2000 steps: the last one is drawn
    QCOMPARE(w_->session().NP.gNaR, 0.0);
    RunChart* gates1 = w_->Chart(chart::kGates1);
    QWidget* gatesBox = gates1->parentWidget();
    const auto runHeldAtFirstStep = [&](const std::function<void()>& whileHeld) {
      QTest::mouseClick(w_->Button("Pause"), Qt::LeftButton);
      QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
      QTest::mouseClick(w_->Button("RunClamp"), Qt::LeftButton);
      QTRY_COMPARE(w_->Chart(chart::kVoltage)->PointCount(" V "), 1);
      whileHeld();
      QTest::mouseClick(w_->Button("Pause"), Qt::LeftButton);
      QVERIFY(done.wait(kRunTimeout));
      QVERIFY(done.first().at(1).toString().isEmpty());
    };
    const int drawnSteps = 1 + w_->session().run.NSteps / w_->session().run.n_Draw;

    GuiObserver& o = w_->observer();
    const int mmR = o.SeriesKey(chart::kGates1, "mmR"), V = o.SeriesKey(chart::kVoltage, " V ");
    runHeldAtFirstStep([&] {
      QVERIFY(o.SeriesShown(mmR));
      const unsigned version = o.ShownVersion();
      gatesBox->hide();
      QVERIFY(!o.SeriesShown(mmR));
      QVERIFY(o.SeriesShown(V));
      QVERIFY(o.ShownVersion() != version);
    });
    QVERIFY(gates1->PointCount("mmR") <= 2);  // step 1, and the drawn step that noticed
    QCOMPARE(gates1->PointCount("mm"), drawnSteps);
    QCOMPARE(gates1->Points("mm").last().y(), w_->session().NV.mm);

    runHeldAtFirstStep([&] { QVERIFY(o.SeriesShown(mmR)); });  // RunClamp shows the charts
    QCOMPARE(gates1->PointCount("mmR"), drawnSteps);
    QCOMPARE(gates1->Points("mmR").last().y(), w_->session().NV.mmR);
  }

  void FieldsShowWhatTheNextRunUses() {
    // At start-up, after choosing a sample, after "Default" and after opening
    // a file: the fields are not changed by the run that follows.
    auto check = [this](const char* when) {
      const double tEnd = w_->Field("t_end")->value(), Vh = w_->session().run.Vh,
                   tIind = w_->Field("t_Iind")->value(), Iind = w_->Field("Iind")->value();
      const int32_t steps = w_->session().run.NSteps;
      ClickAndWait("RunClamp");
      QVERIFY2(w_->LastError().isEmpty(), qPrintable(w_->LastError()));
      QVERIFY2(w_->Field("t_end")->value() == tEnd, when);
      QVERIFY2(w_->session().run.Vh == Vh, when);
      QVERIFY2(w_->Field("t_Iind")->value() == tIind, when);
      QVERIFY2(w_->Field("Iind")->value() == Iind, when);
      QVERIFY2(w_->session().run.iStep == steps, when);  // the run made the steps shown
    };
    QCOMPARE(w_->Field("Vh")->value(), 20.0);  // sample 1 steps from rest to -40 mV
    check("start-up");
    QCOMPARE(w_->Field("Vh")->value(), 20.0);
    w_->SampleItem(3)->trigger();
    QCOMPARE(w_->Field("Vh")->value(), 60.0);  // sample 3 steps from rest to 0 mV
    check("sample 3");
    QCOMPARE(w_->Field("Vh")->value(), 60.0);
    w_->SampleItem(6)->trigger();
    QCOMPARE(w_->Field("t_end")->value(), 5.0);
    check("sample 6");
    w_->Action("Default")->trigger();
    check("Default");
    Load(Example("two_samples.id"));
    check("two_samples.id");
    w_->SampleItem(2)->trigger();
    check("two_samples.id, sample 2");
  }

  void ARunCutByTheStepLimitSaysSoAndItsChartsEndWhereItEnds() {
    Load(Example("passive_charging.id"));
    Type(w_->Parameters()->Field("dt"), "0.001");  // ms
    QCOMPARE(w_->session().run.dt, 1e-6);
    Type(w_->Field("t_end"), "2000");  // 2000000 steps asked for
    const QString note = "a run makes at most 1000000 steps and ends at t = 1000.00 ms";
    QVERIFY2(w_->StatusLabel()->text().contains(note), qPrintable(w_->StatusLabel()->text()));
    QCOMPARE(w_->StepsLabel()->text(), QString("NSteps = 1000000 (limit)"));
    QVERIFY(w_->StepsLabel()->toolTip().contains(note));
    // The run, held at its first step and stopped: its time axes were set for it.
    QTest::mouseClick(w_->Button("Pause"), Qt::LeftButton);
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    QTest::mouseClick(w_->Button("RunClamp"), Qt::LeftButton);
    QTRY_COMPARE(w_->Chart(chart::kVoltage)->PointCount(" V "), 1);
    QTest::mouseClick(w_->Button("Stop"), Qt::LeftButton);
    QVERIFY(done.wait(kRunTimeout));
    QVERIFY2(w_->StatusLabel()->text().contains(note), qPrintable(w_->StatusLabel()->text()));
    QTest::mouseClick(w_->Button("Pause"), Qt::LeftButton);
    for (const std::string_view c : {chart::kModelExp, chart::kGates1, chart::kGates2})
      QCOMPARE(w_->Chart(c)->AxisRange("bottom").second, 1000.0);
    // Within the limit: no note.
    Type(w_->Field("t_end"), "100");
    QCOMPARE(w_->StepsLabel()->text(), QString("NSteps = 100000"));
    QVERIFY(w_->StepsLabel()->toolTip().isEmpty());
  }

  void NoCleaningOverlaysRuns() {
    w_->Action("NoCleaning")->trigger();
    QVERIFY(w_->session().settings.NoCleaning);
    ClickAndWait("RunClamp");
    ClickAndWait("RunClamp");
    RunChart* v = w_->Chart(chart::kVoltage);
    const Session& s = w_->session();
    const int onePicture = v->PointCount(" V ") / 2;  // two runs, the same points
    QCOMPARE(v->PointCount(" V "), 2 * onePicture);
    QVERIFY(onePicture >= 1 + s.run.NSteps / s.run.n_Draw);
    // The second run is a curve of its own, not a line back to its start.
    int drawnCurves = 0;
    for (const QString& caption : v->Captions()) drawnCurves += v->PointCount(caption) > 0;
    QVERIFY(v->chart()->series().size() > drawnCurves);
    w_->Action("NoCleaning")->trigger();
    ClickAndWait("RunClamp");
    QCOMPARE(v->PointCount(" V "), onePicture);
  }

  void ParameterWindowWritesEngineUnits() {
    w_->Action("Parameter window...")->trigger();
    ParamWindow* p = w_->Parameters();
    QVERIFY(QTest::qWaitForWindowExposed(p));
    Session& s = w_->session();

    ChooseFamilyByMenu("Migliore");
    w_->Action("I_Na")->trigger();  // the built-in configuration blocked it
    QVERIFY(p->Field("gNa")->isEnabled());
    Type(p->Field("gNa"), "50");
    QCOMPARE(s.NP.gNa, 50.0);
    Type(p->Field("VNa"), "45");
    QCOMPARE(s.NP.VNa, 0.045);
    Type(p->Field("Square"), "3");
    QCOMPARE(s.NP.Square, 3e-5);
    Type(p->Field("gH"), "0.5");
    QCOMPARE(s.NP.gH, 0.5);
    QCOMPARE(p->Caption("gH")->text(),
             QString(" gH       mS/cm^2                    x S ") + QString::fromStdString(FormatFixed(0.5 * 3e-5 * 1e6, 7, 2)) + " nS");
    // dt here recomputes the step count.
    Type(p->Field("dt"), "0.1");
    QCOMPARE(s.run.dt, 1e-4);
    QCOMPARE(s.run.NSteps, 100);
    QCOMPARE(w_->StepsLabel()->text(), QString("NSteps = 100"));
    Type(p->Field("n_Draw"), "7");
    QCOMPARE(s.run.n_Draw, 7);

    // A value the parameter cannot take is refused in words; the old value stays.
    Type(p->Field("Square"), "0");
    QCOMPARE(s.NP.Square, 3e-5);
    QVERIFY(p->ErrorText().contains("Square must be greater than 0"));
    QCOMPARE(p->Field("Square")->value(), 3.0);

    // The list of slow Na kinetics runs its preset.
    p->NaRTypeList()->activated(0);
    QCOMPARE(s.NP.NaR_type, std::string("Cummins"));

    // A double click on gKM sets 0.
    w_->Action("I_KM")->trigger();
    Type(p->Field("gKM"), "1.5");
    QCOMPARE(s.NP.gKM, 1.5);
    QTest::mouseDClick(p->Field("gKM")->Editor(), Qt::LeftButton);
    QCOMPARE(s.NP.gKM, 0.0);

    // The main window's fields: ms and the holding potential relative to rest.
    Type(w_->Field("t_Iind"), "12.5");
    QCOMPARE(s.run.t_Iind, 0.0125);
    w_->Action("Voltage-Clamp")->trigger();
    Type(w_->Field("Vh"), "30");
    QCOMPARE(s.run.Vh, 0.03 + s.NP.Vrest);
    Type(w_->Field("uu"), "2");
    QCOMPARE(s.run.uu, 0.002);
    QTest::mouseDClick(w_->Field("uu")->Editor(), Qt::LeftButton);
    QCOMPARE(s.run.uu, 0.0);

    QTest::mouseClick(p->findChild<QPushButton*>("Details"), Qt::LeftButton);
    QVERIFY(p->SimplifiedModels()->isVisible());
    Type(p->Field("Vreset"), "-55");
    QCOMPARE(s.NP.Vreset, -0.055);
  }

  void MenusChangeTheModel() {
    Session& s = w_->session();
    // A block flag holding neither 0 nor 1 flips to 1 minus itself; the item keeps its check.
    s.NP.IfBlockKA = 3;
    QAction* ka = w_->Action("I_KA");
    const bool before = ka->isChecked();
    ka->trigger();
    QCOMPARE(s.NP.IfBlockKA, -2);
    QCOMPARE(ka->isChecked(), before);
    w_->Action("I_Na")->trigger();
    QCOMPARE(s.NP.IfBlockNa, 0);
    QVERIFY(!w_->Action("I_Na")->isChecked());

    w_->Action("Current-Clamp")->trigger();
    QCOMPARE(s.NP.If_I_V_or_g, 2);
    QVERIFY(w_->Field("Iind")->isVisible() && !w_->Field("Vh")->isVisible());
    w_->Action("2-points")->trigger();
    QCOMPARE(s.NP.HH_order, std::string("2-points"));
    QVERIFY(w_->Parameters()->Field("ro")->isEnabled());
    w_->Action("ThrModel")->trigger();
    QCOMPARE(s.NP.ThrModel, 1);
    w_->Action("Writing")->trigger();
    QCOMPARE(s.run.IfWrite, 1);
    QVERIFY(w_->Action("Writing")->isChecked());

    // Samples: more than there are falls back to sample 1.
    w_->SampleItem(3)->trigger();
    QCOMPARE(s.inputs().samples.Smpl, 3);
    QVERIFY(w_->SamplePopupItem(3)->isChecked());
    w_->Action("Default")->trigger();
    s.inputs().samples.NSmpls = 2;
    w_->SamplePopupItem(5)->trigger();
    QCOMPARE(s.inputs().samples.Smpl, 1);
    QVERIFY(w_->SampleItem(1)->isChecked() && !w_->SampleItem(5)->isChecked());
    w_->Action("FitPictureToExpData")->trigger();
    QVERIFY(s.settings.FitPictureToExpData);
    w_->SampleItem(0)->trigger();
    QCOMPARE(s.inputs().samples.Smpl, 0);
    QVERIFY(!s.settings.FitPictureToExpData);

    // Simplex marks.
    w_->Action("Clear all marks")->trigger();
    QVERIFY(!w_->FitItem(FitRowByName("gNaR"))->isChecked());
    w_->Action("Fit K-current")->trigger();
    QVERIFY(w_->FitItem(FitRowByName("gK"))->isChecked());
    QCOMPARE(s.fit.MenuChecked[FitRowByName("a1K")], 1);
    w_->FitItem(FitRowByName("VK"))->trigger();
    QCOMPARE(s.fit.MenuChecked[FitRowByName("VK")], 1);
  }

  void OpeningAParameterFileFillsParamsMemo() {
    Load(Example("lyle_spikes.id"));
    QVERIFY(w_->LastError().isEmpty());
    QPlainTextEdit* memo = w_->MemoWidget(Memo::Params);
    QVERIFY(memo->isVisible());
    QVERIFY(memo->toPlainText().contains("HH_type"));
    QVERIFY(memo->toPlainText().contains("Lyle"));
    QVERIFY(w_->Action("Lyle")->isChecked());
    QVERIFY(!w_->Action("Default")->isChecked());
    QVERIFY(w_->Field("Iind")->isVisible());
    QCOMPARE(w_->Field("Iind")->value(), w_->session().run.Iind);
    QVERIFY(w_->windowTitle().contains("lyle_spikes.id"));
  }

  void TypedParametersAreApplied() {
    w_->Action("Set params in window")->trigger();
    QPlainTextEdit* memo = w_->MemoWidget(Memo::Params);
    QVERIFY(memo->isVisible());
    QVERIFY(memo->toPlainText().contains("Here you can set any parameters. DblClick to finish."));
    memo->appendPlainText("gNaR:=33; t_end:=0.02;");
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
    QVERIFY(done.wait(kRunTimeout));
    QCOMPARE(w_->session().NP.gNaR, 33.0);
    QCOMPARE(w_->session().run.t_end, 0.02);
    QVERIFY(!memo->isVisible());
    QVERIFY(QFile::exists(home_->filePath("Memo.id")));
    QCOMPARE(w_->Parameters()->Field("gNaR")->value(), 33.0);
  }

  void BadInputIsShownInWords() {
    // A value that does not convert: the error names the file and line.
    const QString bad = home_->filePath("bad.id");
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("CommonParametersFromFile\n  HH_type:='Calmar';\n  NSmpls:=2.5;\nHodgkinPhysParameters\n");
    f.close();
    Load(bad);
    auto* box = WaitForChild<QMessageBox>(*w_, "errorMessage");
    QVERIFY(box);
    QVERIFY(box->text().contains("bad.id:3"));
    box->button(QMessageBox::Ok)->click();
    // A format problem ("gL:0.1", no "=") refuses the whole file, as the command
    // line does: file and line are shown, and nothing of the file is applied.
    Load(Example("lyle_spikes.id"));
    const QString title = w_->windowTitle();
    const Session& s = w_->session();
    const std::string file = s.ParamFileName;
    const double Iind = s.run.Iind, gL = s.NP.gL;
    const QString format = home_->filePath("format.id");
    QFile g(format);
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write("CommonParametersFromFile\n  HH_type:='Chow';\n  If_I_V_or_g:=1;\nHodgkinPhysParameters\n"
            "  gL:0.1;\nKeepParams=0\n  Iind:=5;\n");
    g.close();
    Load(format);
    QVERIFY2(w_->LastError().contains("format.id:5: Bad format of input file"), qPrintable(w_->LastError()));
    QCOMPARE(s.NP.HH_type, std::string("Lyle"));
    QVERIFY(w_->Action("Lyle")->isChecked() && !w_->Action("Chow")->isChecked());
    QCOMPARE(s.NP.gL, gL);
    QCOMPARE(s.run.Iind, Iind);
    QCOMPARE(s.ParamFileName, file);
    QCOMPARE(w_->windowTitle(), title);
    QVERIFY(w_->MemoWidget(Memo::Params)->toPlainText().contains("refused"));
    // A named file that is not in the home folder.
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    w_->Action("'AP.id'")->trigger();
    QVERIFY(done.wait(kRunTimeout));
    QVERIFY(w_->LastError().contains("AP.id"));
    QVERIFY(w_->LastError().contains("does not exist"));
    QVERIFY(!w_->Action("'AP.id'")->isChecked());
    QCOMPARE(w_->windowTitle(), title);
    // A restore with no backup.
    w_->Action("Restore previous settings")->trigger();
    QVERIFY(WaitIdle());
    QVERIFY2(w_->LastError().contains(".bak"), qPrintable(w_->LastError()));
    // A model that cannot run.
    w_->Action("Default")->trigger();
    w_->session().NP.HH_order = "2-points";
    w_->session().NP.ro = 0;
    ClickAndWait("RunClamp");
    QVERIFY(!w_->LastError().isEmpty());
    // A field value out of range.
    const double tEnd = w_->session().run.t_end;
    Type(w_->Field("t_end"), "0");
    QVERIFY(w_->LastError().contains("t_end"));
    QCOMPARE(w_->session().run.t_end, tEnd);
    QCOMPARE(w_->Field("t_end")->value(), tEnd * 1000);
  }

  void ModelsThatCannotRunAndRunsThatDivergeAreShown() {
    // A file value out of its range is refused at its line.
    const QString bad = home_->filePath("slope.id");
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("CommonParametersFromFile\n  HH_type:='Calmar';\nHodgkinPhysParameters\n  a3NaR:=0;\n");
    f.close();
    Load(bad);
    QVERIFY2(w_->LastError().contains("slope.id:4"), qPrintable(w_->LastError()));
    QVERIFY(w_->LastError().contains("a3NaR"));
    // "Refresh" prepares the run: a model that cannot run is an error shown,
    // not an exception out of a button handler.
    w_->Action("Default")->trigger();
    w_->session().NP.a3NaR = 0;
    auto* refresh = w_->Parameters()->findChild<QPushButton*>("Refresh");
    QVERIFY(refresh);
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    refresh->click();
    QVERIFY(done.wait(kRunTimeout));
    QVERIFY2(w_->LastError().contains("a3NaR"), qPrintable(w_->LastError()));
    w_->session().NP.a3NaR = 6.5;
    refresh->click();
    QVERIFY(done.wait(kRunTimeout));
    QVERIFY(done.last().at(1).toString().isEmpty());
    // A run whose numbers diverge stops with a message naming the step.
    w_->session().NP.If_I_V_or_g = 2;
    w_->session().run.Iind = 1e308;
    ClickAndWait("RunClamp");
    QVERIFY2(w_->LastError().contains("at step"), qPrintable(w_->LastError()));
  }

  void SettingsBackupRoundTrip() {
    Session& s = w_->session();
    s.NP.gNaR = 12.5;
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    w_->Action("Save all settings")->trigger();
    QVERIFY(done.wait(kRunTimeout));
    QVERIFY(QFile::exists(home_->filePath("settings.bak")));
    s.NP.gNaR = 1;
    w_->Action("Restore previous settings")->trigger();
    QVERIFY(done.wait(kRunTimeout));
    QVERIFY(w_->LastError().isEmpty());
    QCOMPARE(s.NP.gNaR, 12.5);
    QCOMPARE(w_->Parameters()->Field("gNaR")->value(), 12.5);
  }

  void SimplexFitWritesItsProgressAndStops() {
    w_->Action("Clear all marks")->trigger();
    w_->FitItem(FitRowByName("gNaR"))->trigger();
    Type(w_->Field("Tolerance"), "0.05");
    Session& s = w_->session();
    s.inputs().samples.NSmpls = 2;  // keeps the fit short
    const double start = s.NP.gNaR;
    ClickAndWait("Simplex");
    QVERIFY2(w_->LastError().isEmpty(), qPrintable(w_->LastError()));
    QPlainTextEdit* log = w_->MemoWidget(Memo::Simplex);
    QVERIFY(log->isVisible());
    const QStringList lines = log->toPlainText().split('\n');
    QVERIFY(lines.size() >= 2);
    QVERIFY(lines.first().startsWith("nfunk="));
    QCOMPARE(lines.last(), QString("Stop Simplex."));
    QCOMPARE(log->palette().color(QPalette::Text), QColor(200, 0, 0));
    QVERIFY(w_->MemoWidget(Memo::Coe)->toPlainText().contains("gNaR"));
    // The display shows the fitted value, not the last trial point.
    QVERIFY2(w_->MemoWidget(Memo::Coe)->toPlainText().contains(QString::fromStdString(FormatFixed(s.NP.gNaR, 13, 4))),
             qPrintable(w_->MemoWidget(Memo::Coe)->toPlainText()));
    QCOMPARE(w_->MemoWidget(Memo::Coe)->palette().color(QPalette::Text), QColor(128, 0, 128));
    QVERIFY(s.NP.gNaR != start);
    QVERIFY(!w_->Chart(chart::kVoltage)->isVisible());
    QVERIFY(w_->Chart(chart::kModelExp)->isVisible());

    // "Stop" ends a fit after the iteration in progress, even a paused one.
    Type(w_->Field("Tolerance"), "0.000001");
    QTest::mouseClick(w_->Button("Pause"), Qt::LeftButton);
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    QTest::mouseClick(w_->Button("Simplex"), Qt::LeftButton);
    QVERIFY(w_->Button("Stop")->isEnabled());
    QTest::mouseClick(w_->Button("Stop"), Qt::LeftButton);
    QVERIFY(done.wait(kRunTimeout));
    const QStringList after = w_->MemoWidget(Memo::Simplex)->toPlainText().split('\n');
    QCOMPARE(after.size(), lines.size() + 2);  // one iteration, then the end
    QVERIFY(after[lines.size()].startsWith("nfunk="));
    QCOMPARE(after.last(), QString("Stop Simplex."));
    QCOMPARE(w_->Field("Tolerance")->value(), 1.0);
    QTest::mouseClick(w_->Button("Pause"), Qt::LeftButton);
  }

  void FitThatComparesNothingSaysSo() {
    // The squid-axon file's 10 ms onset stays with "Default", whose runs end
    // at 10 ms or before: no step is compared.
    Load(Example("calmar_spikes.id"));
    w_->Action("Default")->trigger();
    const double gNaR = w_->session().NP.gNaR;
    ClickAndWait("Simplex");
    QVERIFY2(w_->LastError().contains("Nothing was compared"), qPrintable(w_->LastError()));
    // The fit log says it, then ends with the reason the fit stopped.
    const QStringList log = w_->MemoWidget(Memo::Simplex)->toPlainText().split('\n');
    QVERIFY(log.contains("Nothing was compared: the fit stops."));
    QVERIFY(log.last().startsWith("Stop Simplex: Nothing was compared"));
    const QString status = w_->findChild<QLabel*>("status")->text();
    QVERIFY2(status.contains("Nothing was compared"), qPrintable(status));
    QCOMPARE(w_->session().NP.gNaR, gNaR);
  }

  void NoiseListChoosesTheNoisyInput() {
    QVERIFY(w_->Action("noise-conductance")->isChecked());
    w_->Action("noise-current")->trigger();
    QCOMPARE(w_->session().settings.noise, NoiseKind::Current);
    QVERIFY(w_->Action("noise-current")->isChecked() && !w_->Action("noise-conductance")->isChecked());
    w_->Action("noise-conductance")->trigger();
    QCOMPARE(w_->session().settings.noise, NoiseKind::Conductance);
    QVERIFY(!w_->Action("noise-current")->isChecked());
  }

  void SavedCurveAndTheOkQuestion() {
    // "Save V to file": the run writes the file; an answer other than Yes
    // puts back the earlier file of that name, or removes the new one.
    struct Case {
      const char* name;
      bool earlier;
      QMessageBox::StandardButton answer;
    };
    for (const Case& c : {Case{"v_no.dat", false, QMessageBox::No}, Case{"v_yes.dat", false, QMessageBox::Yes},
                          Case{"v_kept.dat", true, QMessageBox::No}, Case{"v_new.dat", true, QMessageBox::Yes}}) {
      const QString path = home_->filePath(c.name);
      if (c.earlier) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier\r\n");
      }
      QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
      w_->Action("Save V to file")->trigger();
      ChooseInDialog(*w_, "saveDialog", path);
      QVERIFY(done.wait(kRunTimeout));
      auto* box = WaitForChild<QMessageBox>(*w_, "columnsQuestion");
      QVERIFY(box);
      QCOMPARE(box->text(), QString("Written columns are: 1-t(ms)  2-V(mV). OK?"));
      box->button(c.answer)->click();
      QFile f(path);
      if (c.answer == QMessageBox::Yes) {
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().count("\r\n"), w_->session().run.NSteps / w_->session().run.n_Write);
      } else if (c.earlier) {
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("earlier\r\n"));
        QVERIFY2(w_->Messages()->Text().contains("keeps its previous content"), qPrintable(w_->Messages()->Text()));
      } else {
        QVERIFY(!f.exists());
        QVERIFY(w_->StatusLabel()->text().contains("removed"));
        QVERIFY(w_->Messages()->Text().contains(path));
      }
      QCOMPARE(w_->session().run.WriteMode, 0);
    }
    // Nothing kept aside is left in the folder.
    QCOMPARE(QDir(home_->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"v_kept.dat", "v_new.dat", "v_yes.dat"}));
  }

  void StopIsEnabledExactlyWhileARunOrAFitRuns() {
    QVERIFY(!w_->Button("Stop")->isEnabled());  // idle at start-up
    // The first fit of the session, held by Pause at its first step.
    w_->Action("Clear all marks")->trigger();
    w_->FitItem(FitRowByName("gNaR"))->trigger();
    w_->session().inputs().samples.NSmpls = 2;
    QTest::mouseClick(w_->Button("Pause"), Qt::LeftButton);
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    QTest::mouseClick(w_->Button("Simplex"), Qt::LeftButton);
    QVERIFY(w_->Busy());
    QVERIFY(w_->Button("Stop")->isEnabled());
    QTest::mouseClick(w_->Button("Stop"), Qt::LeftButton);
    QVERIFY(done.wait(kRunTimeout));
    QVERIFY(w_->MemoWidget(Memo::Simplex)->toPlainText().endsWith("Stop Simplex."));
    QVERIFY(!w_->Button("Stop")->isEnabled());

    // RunClamp stops at the step in progress; the status says where.
    const QString path = home_->filePath("v.dat");
    for (const bool toFile : {false, true}) {
      done.clear();
      if (toFile) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier\r\n");
        old.close();
        w_->Action("Save V to file")->trigger();
        ChooseInDialog(*w_, "saveDialog", path);
      } else {
        QTest::mouseClick(w_->Button("RunClamp"), Qt::LeftButton);
      }
      QVERIFY(w_->Busy());
      QVERIFY(w_->Button("Stop")->isEnabled());
      QTest::mouseClick(w_->Button("Stop"), Qt::LeftButton);
      QVERIFY(done.wait(kRunTimeout));
      const Session& s = w_->session();
      QVERIFY(s.run.stopped);
      QVERIFY(s.run.iStep < s.run.NSteps);
      QVERIFY2(w_->StatusLabel()->text().startsWith("RunClamp: stopped at t = "), qPrintable(w_->StatusLabel()->text()));
      QVERIFY(!w_->Button("Stop")->isEnabled());
      if (toFile) {
        // No question about columns that were not written; the earlier file stays.
        QTest::qWait(200);
        QVERIFY(!w_->findChild<QMessageBox*>("columnsQuestion"));
        QVERIFY(w_->StatusLabel()->text().contains("not written"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("earlier\r\n"));
      }
    }
    QTest::mouseClick(w_->Button("Pause"), Qt::LeftButton);
    QVERIFY2(!w_->StatusLabel()->text().contains("Paused"), qPrintable(w_->StatusLabel()->text()));
    // A computation that cannot stop leaves Stop disabled.
    w_->Action("Save all settings")->trigger();
    QVERIFY(w_->Busy());
    QVERIFY(!w_->Button("Stop")->isEnabled());
    QVERIFY(WaitIdle());
  }

  void StatusFollowsPauseAndResume() {
    // Idle: Pause holds the next run; a second press lets it run.
    QTest::mouseClick(w_->Button("Pause"), Qt::LeftButton);
    QVERIFY(w_->StatusLabel()->text().contains("Paused"));
    QTest::mouseClick(w_->Button("Pause"), Qt::LeftButton);
    QVERIFY2(!w_->StatusLabel()->text().contains("Paused"), qPrintable(w_->StatusLabel()->text()));
    // A run started while paused says so; resumed, it says it runs.
    QTest::mouseClick(w_->Button("Pause"), Qt::LeftButton);
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    QTest::mouseClick(w_->Button("RunClamp"), Qt::LeftButton);
    QVERIFY(w_->StatusLabel()->text().contains("paused", Qt::CaseInsensitive));
    QTest::mouseClick(w_->Button("Pause"), Qt::LeftButton);
    QVERIFY2(!w_->StatusLabel()->text().contains("paused", Qt::CaseInsensitive), qPrintable(w_->StatusLabel()->text()));
    QVERIFY(done.wait(kRunTimeout));
    QVERIFY(w_->StatusLabel()->text().startsWith("RunClamp: done"));
  }

  void VarToWriteDrawsOrSaves() {
    QTest::mouseClick(w_->Button("Draw any curve"), Qt::LeftButton);
    QVERIFY(w_->VarToWriteGroup()->isVisible());
    QApplication::processEvents();
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    auto* item = w_->VarToWriteGroup()->findChild<QRadioButton*>("hhR");
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));
    QVERIFY(!w_->VarToWriteGroup()->isVisible());
    QVERIFY(done.wait(kRunTimeout));
    QVERIFY(!item->isChecked());
    QCOMPARE(w_->session().run.IfDrawAny, 0);
    TimeChartWindow* form10 = w_->TimeChart();
    QVERIFY(form10->isVisible());
    const QList<QPointF> pts = form10->chart()->Points("any");
    QCOMPARE(pts.size(), w_->session().run.NSteps / w_->session().run.n_Draw);
    QCOMPARE(pts.last().y(), w_->session().NV.hhR);

    // "Save any curve": the item opens the save dialog, then asks which run.
    const QString path = home_->filePath("any.dat");
    QTest::mouseClick(w_->Button("Save any curve"), Qt::LeftButton);
    auto* V = w_->VarToWriteGroup()->findChild<QRadioButton*>("V");
    QApplication::processEvents();  // lays the group out, as it is before a user can click in it
    QTest::mouseClick(V, Qt::LeftButton, {}, QPoint(8, V->height() / 2));  // on the round button
    ChooseInDialog(*w_, "saveDialog", path);
    Answer(*w_, "runQuestion", QMessageBox::Yes);
    QVERIFY(done.wait(kRunTimeout));
    auto* box = WaitForChild<QMessageBox>(*w_, "columnsQuestion");
    QVERIFY(box);
    QCOMPARE(box->text(), QString("Written columns are: 1-t(ms)  2-V. OK?"));
    box->button(QMessageBox::Yes)->click();
    QVERIFY(QFileInfo(path).size() > 0);
  }

  void LeftPanelKeepsItsWidthWithALongSamplePath() {
    // After a fit the sample label names the built-in sample by its absolute path.
    auto* scroll = w_->findChild<QScrollArea*>("controls");
    QVERIFY(scroll);
    const int width = scroll->width();
    const QString path = "\"" + QString("/home/someone/work/hhlab/build/data/Torvan").repeated(6) + "/gNa-40.d\"";
    w_->observer().Label("sample file", path.toStdString());
    w_->DrainNow();
    QApplication::processEvents();
    // A focus change scrolls the panel to the focused field if the panel is wider than its place.
    Type(w_->Field("t_Iind"), "1");
    w_->Button("HH approx.")->setFocus();
    QApplication::processEvents();
    QDir().mkpath(HHLAB_SCREENSHOT_DIR);
    QVERIFY(w_->grab().save(QString(HHLAB_SCREENSHOT_DIR) + "/main_window_long_sample_path.png"));
    QCOMPARE(scroll->width(), width);
    QVERIFY(scroll->widget()->width() <= scroll->viewport()->width());
    QCOMPARE(scroll->horizontalScrollBar()->value(), 0);
    for (const char* b : {"RunClamp", "Pause", "Clear", "Simplex", "Save any curve", "Draw any curve", "HH approx.",
                          "Parameters..."})
      QVERIFY2(w_->Button(b)->width() >= w_->Button(b)->sizeHint().width(), b);
    for (NumberField* f : w_->findChildren<NumberField*>())
      if (f->isVisible()) QVERIFY2(f->visibleRegion().boundingRect().width() == f->width(), qPrintable(f->name()));
    // The label keeps the whole path for its tooltip and shows its end.
    QCOMPARE(w_->SampleLabel()->text(), path);
    QCOMPARE(w_->SampleLabel()->toolTip(), path);
  }

  void Screenshots() {
    QDir().mkpath(HHLAB_SCREENSHOT_DIR);
    w_->resize(1400, 860);
    // The built-in configuration: the slow Na conductance against the first built-in sample.
    ClickAndWait("RunClamp");
    QTest::qWait(100);  // the charts' own layout pass after the last points
    QVERIFY(w_->grab().save(QString(HHLAB_SCREENSHOT_DIR) + "/main_window_voltage_clamp.png"));
    // The squid axon firing under a current step.
    Load(Example("calmar_spikes.id"));
    ClickAndWait("RunClamp");
    QTest::qWait(100);
    QVERIFY(w_->grab().save(QString(HHLAB_SCREENSHOT_DIR) + "/main_window.png"));
    ParamWindow* p = w_->Parameters();
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p));
    QVERIFY(p->grab().save(QString(HHLAB_SCREENSHOT_DIR) + "/param_window.png"));
  }

 private:
  void ChooseFamilyByMenu(const char* family) {
    w_->Action(family)->trigger();
    QVERIFY(w_->Action(family)->isChecked());
    QCOMPARE(w_->session().NP.HH_type, std::string(family));
  }
};

int main(int argc, char** argv) { return RunUiTest<MainWindowTest>(argc, argv); }

#include "main_window_test.moc"
