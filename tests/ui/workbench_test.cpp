// The main window around the charts: the results of a run on screen, the
// title, the progress of a long run and its Stop key, recent files across
// restarts, and a configuration saved and loaded back.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "io/configuration_file.h"
#include "io/load_sequence.h"
#include "runs/run_clamp.h"
#include "runs/run_summary.h"
#include "fit/fit_table.h"
#include "ui/fi_window.h"
#include "ui/job_progress.h"
#include "ui/param_window.h"
#include "runs/run_plot.h"
#include "ui/run_chart.h"
#include "ui/sweep_windows.h"
#include "ui/user_guide.h"
#include "ui/main_window.h"
#include "ui/recent_files.h"
#include "ui/results_panel.h"
#include "workbench/session_start.h"
#include "ui_test_main.h"

using namespace hhlab;
using namespace hhlab::ui;

namespace {

constexpr int kRunTimeout = 60000;

QString Example(const char* name) { return QString(HHLAB_SOURCE_DIR) + "/examples/" + name; }

bool Finish(MainWindow& w, const std::function<void()>& start) {
  QSignalSpy done(&w, &MainWindow::ComputationFinished);
  start();
  return done.wait(kRunTimeout);
}

QStringList Summary(const Session& s, double R) {
  QStringList lines;
  for (const std::string& l : RunSummaryLines(s, R)) lines << QString::fromStdString(l);
  return lines;
}

}  // namespace

class WorkbenchTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> home_, settings_;

  std::unique_ptr<MainWindow> NewWindow() {
    auto w = std::make_unique<MainWindow>(home_->path());
    w->show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(w.get())); }();
    return w;
  }

 private slots:
  void init() {
    home_ = std::make_unique<QTemporaryDir>();
    // The user's settings in a folder of the test's own.
    settings_ = std::make_unique<QTemporaryDir>();
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_->path());
  }
  void cleanup() {
    home_.reset();
    settings_.reset();
  }

  void ResultsPanelShowsTheCommandLineSummaryAndTheTitleTheModel() {
    auto w = NewWindow();
    QCOMPARE(w->windowTitle(), QString("hhlab - Calmar 1-point - built-in configuration"));
    QVERIFY(Finish(*w, [&] { w->OpenParameterFile(Example("calmar_spikes.id")); }));
    QCOMPARE(w->windowTitle(), QString("hhlab - Calmar 1-point - calmar_spikes.id"));
    QVERIFY(Finish(*w, [&] { QTest::mouseClick(w->Button("RunClamp"), Qt::LeftButton); }));

    // The same file run as `hhlab run` runs it.
    Session s;
    StartSession(s, home_->path().toStdString());
    LoadConfigurationFile(s, Example("calmar_spikes.id").toStdString(), QString(HHLAB_SOURCE_DIR "/examples").toStdString());
    const double R = RunClamp(s);
    const QStringList expected = Summary(s, R);
    QCOMPARE(w->Results()->Lines(), expected);
    QVERIFY(expected[1] != "nSpikes = 0");  // a run that fires
  }

  // Voltage clamp to 0 mV: the Na current flows in first (drawn downward),
  // then the K current out (upward).
  void VoltageClampDrawsTheMembraneCurrentInwardDown() {
    auto w = NewWindow();
    QVERIFY(Finish(*w, [&] { w->OpenParameterFile(Example("calmar_voltage_clamp.id")); }));
    QVERIFY(Finish(*w, [&] { QTest::mouseClick(w->Button("RunClamp"), Qt::LeftButton); }));
    RunChart* c = w->Chart(chart::kModelExp);
    QCOMPARE(c->AxisTitle("left"), QString("I, pA (inward down)"));
    const QList<QPointF> model = c->Points("Model");
    QVERIFY(!model.isEmpty());
    int lowest = 0, highest = 0;
    for (int i = 0; i < model.size(); ++i) {
      if (model[i].y() < model[lowest].y()) lowest = i;
      if (model[i].y() > model[highest].y()) highest = i;
    }
    QVERIFY(model[lowest].y() < -1000 && model[highest].y() > 1000);
    QVERIFY(lowest < highest);
  }

  void EscapeStopsARunClamp() {
    auto w = NewWindow();
    QVERIFY(Finish(*w, [&] { w->OpenParameterFile(Example("calmar_spikes.id")); }));
    w->session().SetTEnd(60.0);  // a minute of model time (the step limit cuts it)
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QSignalSpy done(w.get(), &MainWindow::ComputationFinished);
    // Paused at once, the run waits at a step for Esc whatever the speed of the machine.
    QTest::keySequence(w->windowHandle(), QKeySequence("Ctrl+Space"));
    QTest::keySequence(w->windowHandle(), QKeySequence("Ctrl+R"));
    QTRY_VERIFY(w->Busy());  // the button's shortcut clicks it a moment later
    QVERIFY(w->Button("Stop")->isEnabled());
    QTest::keySequence(w->windowHandle(), QKeySequence(Qt::Key_Escape));
    QTRY_VERIFY_WITH_TIMEOUT(done.count() == 1, 10000);
    QVERIFY(w->session().run.stopped);
    QVERIFY(w->session().run.iStep < w->session().run.NSteps);  // ended before its last step
    QVERIFY(w->StatusLabel()->text().contains("stopped"));
    QVERIFY(!w->Progress()->isVisible());
  }

  void ProgressShowsAfterHalfASecondWithTheTimeLeft() {
    JobProgress p;
    p.show();
    p.Begin();
    p.Update(0.25);
    QVERIFY(!p.isVisible());  // short work needs no bar
    QTest::qWait(600);
    p.Update(0.5);
    QVERIFY(p.isVisible());
    QCOMPARE(p.Percent(), 50);
    // Half done in about 0.6 s: as long again to go.
    const QString left = p.TimeLeftText();
    QVERIFY2(left.endsWith(" s left"), qPrintable(left));
    const double seconds = left.section(' ', 0, 0).toDouble();
    QVERIFY2(seconds >= 0.5 && seconds <= 2.0, qPrintable(left));
    p.End();
    QVERIFY(!p.isVisible());
  }

  void RecentFilesSurviveARestart() {
    QStringList opened;
    {
      auto w = NewWindow();
      for (const char* f : {"calmar_spikes.id", "lyle_spikes.id", "calmar_spikes.id"})
        QVERIFY(Finish(*w, [&] { w->OpenParameterFile(Example(f)); }));
      opened = w->Recent()->Files();
    }
    QCOMPARE(opened, QStringList({Example("calmar_spikes.id"), Example("lyle_spikes.id")}));
    auto w = NewWindow();
    QCOMPARE(w->Recent()->Files(), opened);
    // Choosing one opens it.
    auto* item = w->findChild<QAction*>(Example("lyle_spikes.id"));
    QVERIFY(item);
    QVERIFY(Finish(*w, [&] { item->trigger(); }));
    QVERIFY(w->windowTitle().endsWith("lyle_spikes.id"));
    QCOMPARE(w->Recent()->Files().first(), Example("lyle_spikes.id"));
    // Eight at most.
    for (int i = 0; i < 10; ++i) w->Recent()->Add(home_->filePath(QString("f%1.id").arg(i)));
    QCOMPARE(w->Recent()->Files().size(), RecentFiles::kMaxFiles);
    QCOMPARE(w->Recent()->Files().first(), home_->filePath("f9.id"));
  }

  void SavedParametersLoadBackToTheSameRun() {
    const QString path = home_->filePath("mine.id");
    QStringList first;
    {
      auto w = NewWindow();
      QVERIFY(Finish(*w, [&] { w->OpenParameterFile(Example("calmar_spikes.id")); }));
      w->Action("Save parameters as...")->trigger();
      QFileDialog* dialog = nullptr;
      QVERIFY(QTest::qWaitFor([&] { return (dialog = w->findChild<QFileDialog*>("saveParamsDialog")) && dialog->isVisible(); }));
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(home_->filePath("mine"));  // ".id" is added
      QSignalSpy done(w.get(), &MainWindow::ComputationFinished);
      static_cast<QDialog*>(dialog)->accept();
      QVERIFY(done.wait(kRunTimeout));
      QVERIFY(QFile::exists(path));
      QVERIFY(Finish(*w, [&] { QTest::mouseClick(w->Button("RunClamp"), Qt::LeftButton); }));
      first = w->Results()->Lines();
    }
    auto w = NewWindow();
    QVERIFY(Finish(*w, [&] { w->OpenParameterFile(path); }));
    QVERIFY(Finish(*w, [&] { QTest::mouseClick(w->Button("RunClamp"), Qt::LeftButton); }));
    QCOMPARE(w->Results()->Lines(), first);
  }

  // The main window on a 1280x800 screen, and the pictures of the user
  // guide: written to $HHLAB_GUIDE_SHOTS when set (docs/guide regenerates
  // the guide's), else beside the other screenshots of the build.
  void FitsA1280x800ScreenAndShowsItselfForTheGuide() {
    const QString dir = qEnvironmentVariableIsEmpty("HHLAB_GUIDE_SHOTS") ? QString(HHLAB_SCREENSHOT_DIR) + "/guide"
                                                                         : qEnvironmentVariable("HHLAB_GUIDE_SHOTS");
    QDir().mkpath(dir);
    auto w = NewWindow();
    // A screen of 1280x800 less a panel and the title bar.
    const QSize screen(1280, 740);
    QVERIFY2(w->minimumSizeHint().width() <= screen.width() && w->minimumSizeHint().height() <= screen.height(),
             qPrintable(QString("%1x%2").arg(w->minimumSizeHint().width()).arg(w->minimumSizeHint().height())));
    w->resize(1280, 740);
    QVERIFY(Finish(*w, [&] { w->OpenParameterFile(Example("calmar_spikes.id")); }));
    QCOMPARE(w->size(), screen);
    QVERIFY(Finish(*w, [&] { QTest::mouseClick(w->Button("RunClamp"), Qt::LeftButton); }));
    QTest::qWait(100);  // the charts' own layout pass after the last points
    // Every chart keeps a usable size beside the panels.
    for (RunChart* c : w->findChildren<RunChart*>())
      if (c->isVisible()) QVERIFY2(c->width() >= 240 && c->height() >= 120, qPrintable(c->objectName()));
    QVERIFY(w->grab().save(dir + "/main-run.png"));

    // A short fit of the built-in configuration's Na conductance.
    w = NewWindow();
    w->resize(screen);
    w->Action("Clear all marks")->trigger();
    w->FitItem(FitRowByName("gNaR"))->trigger();
    w->session().settings.Tolerance = 0.05;
    w->session().inputs().samples.NSmpls = 2;
    QVERIFY(Finish(*w, [&] { QTest::mouseClick(w->Button("Simplex"), Qt::LeftButton); }));
    QVERIFY2(w->LastError().isEmpty(), qPrintable(w->LastError()));
    QTest::qWait(100);
    // The chart left on screen takes the room of those the fit hides.
    QWidget* model = w->Chart(chart::kModelExp);
    QVERIFY(model->width() > 0.6 * (w->width() - w->MemoWidget(Memo::Simplex)->width()));
    QCOMPARE(w->Chart(chart::kModelExp)->AxisTitle("left"), QString("g, in units"));
    double top = 0;
    for (const QPointF& p : w->Chart(chart::kModelExp)->Points("Model")) top = std::max(top, p.y());
    double low = 0;
    for (const QPointF& p : w->Chart(chart::kModelExp)->Points("Model")) low = std::min(low, p.y());
    // The Na conductance opens and closes: drawn upward from 0.
    QVERIFY(top > 0.1);
    QVERIFY(low > -0.01 * top);
    QVERIFY(w->grab().save(dir + "/main-fit.png"));

    ParamWindow* p = w->Parameters();
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p));
    QVERIFY(p->grab().save(dir + "/parameters.png"));
    p->hide();
    QTest::mouseClick(w->Button("f-I -curve"), Qt::LeftButton);
    QWidget* fi = w->Sweeps()->Fi();
    QVERIFY(QTest::qWaitForWindowExposed(fi));
    QVERIFY(fi->grab().save(dir + "/fi.png"));
    fi->hide();
    w->Action("User guide")->trigger();
    auto* guide = w->findChild<UserGuide*>("userGuide");
    QVERIFY(guide && guide->isVisible());
    QVERIFY(guide->Loaded());
    QVERIFY(guide->Browser()->toPlainText().contains("RunClamp"));
  }

  void QuitClosesTheWindow() {
    auto w = NewWindow();
    QApplication::setActiveWindow(w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QVERIFY(w->Action("Quit")->shortcut() == QKeySequence("Ctrl+Q"));
    QTest::keySequence(w->windowHandle(), QKeySequence("Ctrl+Q"));
    QTRY_VERIFY(!w->isVisible());
  }
};

int main(int argc, char** argv) { return RunUiTest<WorkbenchTest>(argc, argv); }

#include "workbench_test.moc"
