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
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "core/number_text.h"
#include "fit/fit_table.h"
#include "runs/run_plot.h"
#include "ui/main_window.h"
#include "ui/number_field.h"
#include "ui/param_window.h"
#include "ui/run_chart.h"
#include "ui/time_chart_window.h"
#include "ui_test_main.h"

using namespace hhlab;
using namespace hhlab::ui;

namespace {

constexpr int kRunTimeout = 60000;  // ms; a run here takes well under a second

QString Example(const char* name) { return QString(HHLAB_SOURCE_DIR) + "/examples/" + name; }

// Types a value into a field and confirms it with Enter.
void Type(NumberField* field, const QString& text) {
  field->setFocus();
  field->Editor()->selectAll();
  QTest::keyClicks(field->Editor(), text);
  QTest::keyClick(field->Editor(), Qt::Key_Return);
}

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
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    w_ = std::make_unique<MainWindow>(home_->path());
    w_->show();
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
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

    // Fields and their units; 17 ms at 0.05 ms is 340 steps.
    QVERIFY(w_->Field("Vh")->isVisible());
    QVERIFY(!w_->Field("Iind")->isVisible());
    QCOMPARE(w_->findChild<QLabel*>("caption_t_end")->text(), QString(" t_end, ms: "));
    QCOMPARE(w_->Field("t_end")->value(), 17.0);
    QCOMPARE(w_->session().run.NSteps, 340);
    QCOMPARE(w_->StepsLabel()->text(), QString("NSteps = 340"));
    QCOMPARE(w_->session().run.t_end, 0.017);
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
    for (const char* absent : {"Act/Inact", "f-I -curve", "Adaptation", "Threshold", "(u,s) -plot", "Rate (ens.)",
                               "HH approx.", "WithNoise", "Make linear F,G"})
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
    // Step 1 and every n_Draw-th step.
    QCOMPARE(v->PointCount(" V "), 1 + s.run.NSteps / s.run.n_Draw);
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
    QCOMPARE(w_->Chart(chart::kModelExp)->Points("Model").last().y(), -s.run.Vmod);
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

  void NoCleaningOverlaysRuns() {
    w_->Action("NoCleaning")->trigger();
    QVERIFY(w_->session().settings.NoCleaning);
    ClickAndWait("RunClamp");
    ClickAndWait("RunClamp");
    RunChart* v = w_->Chart(chart::kVoltage);
    const Session& s = w_->session();
    QCOMPARE(v->PointCount(" V "), 2 * (1 + s.run.NSteps / s.run.n_Draw));
    // The second run is a curve of its own, not a line back to its start.
    QVERIFY(v->chart()->series().size() > v->Captions().size());
    w_->Action("NoCleaning")->trigger();
    ClickAndWait("RunClamp");
    QCOMPARE(v->PointCount(" V "), 1 + s.run.NSteps / s.run.n_Draw);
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
    QCOMPARE(s.run.NSteps, 170);
    QCOMPARE(w_->StepsLabel()->text(), QString("NSteps = 170"));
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
    // A named file that is not in the home folder.
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    w_->Action("'AP.id'")->trigger();
    QVERIFY(done.wait(kRunTimeout));
    QVERIFY(w_->LastError().contains("AP.id"));
    QVERIFY(w_->LastError().contains("does not exist"));
    QVERIFY(w_->Action("'AP.id'")->isChecked());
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

  void SavedCurveAndTheOkQuestion() {
    // "Save V to file": the run writes the file; an answer other than Yes empties it.
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
      const QString path = home_->filePath(answer == QMessageBox::No ? "v_no.dat" : "v_yes.dat");
      QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
      w_->Action("Save V to file")->trigger();
      ChooseInDialog(*w_, "saveDialog", path);
      QVERIFY(done.wait(kRunTimeout));
      auto* box = WaitForChild<QMessageBox>(*w_, "columnsQuestion");
      QVERIFY(box);
      QCOMPARE(box->text(), QString("Written columns are: 1-t(ms)  2-V(mV). OK?"));
      box->button(answer)->click();
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadOnly));
      const QByteArray text = f.readAll();
      if (answer == QMessageBox::No) {
        QVERIFY(text.isEmpty());
      } else {
        QCOMPARE(text.count("\r\n"), w_->session().run.NSteps / w_->session().run.n_Write);
      }
      QCOMPARE(w_->session().run.WriteMode, 0);
    }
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
