// The threshold and statistics windows driven from the main window: the
// button and the check box that show them, their fields, an analysis drawn
// into its charts with its file written, Stop, and the statistics of a file's
// column, a constant one included.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>

#include "analyses/threshold_analysis.h"
#include "ui/analysis_windows.h"
#include "ui/main_window.h"
#include "ui/number_field.h"
#include "ui/point_chart.h"
#include "ui/run_chart.h"
#include "ui/statistics_window.h"
#include "ui/threshold_window.h"
#include "ui/qt_text.h"
#include "ui_test_helpers.h"
#include "ui_test_main.h"

using namespace hhlab;
using namespace hhlab::ui;
using hhlab::ui::test::Type;
using hhlab::ui::test::CrLfLines;

namespace {

// Upper bound in ms for each wait on ComputationFinished; a wait returns as soon as the signal
// arrives, so a finished job never costs the full bound.
constexpr int kJobTimeout = 120000;  // ms


}  // namespace

// Each test slot gets a fresh temporary home and main window from init and loses both in cleanup,
// so no session state, typed field or written file carries over between tests.
class AnalysisWindowsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> home_;
  // Declared after home_ and reset before it in cleanup, so the window is gone before the
  // directory its files are written to is removed.
  std::unique_ptr<MainWindow> w_;

  // Returns null when the window is never exposed; every caller checks the result with QVERIFY
  // before using it.
  ThresholdWindow* OpenThreshold() {
    QTest::mouseClick(w_->Button("Threshold"), Qt::LeftButton);
    ThresholdWindow* t = w_->Analyses()->Threshold();
    return QTest::qWaitForWindowExposed(t) ? t : nullptr;
  }
  void LoadLyle() {
    // Both threshold tests load this example into the session before opening the window and typing
    // into its fields.
    hhlab::ui::test::LoadExample(w_->session(), "lyle_spikes.id");
  }

 private slots:
  void init() {
    QVERIFY(hhlab::ui::test::OpenWorkbench(home_, w_));
  }
  void cleanup() {
    // The window is released first because it still refers to the home directory.
    w_.reset();
    home_.reset();
  }

  void ThresholdWindowShowsItsFieldsAndRunsTheAnalysis() {
    LoadLyle();
    ThresholdWindow* t = OpenThreshold();
    QVERIFY(t);
    QCOMPARE(t->windowTitle(), QString("Form3: Threshold for refractory neuron"));
    QCOMPARE(t->Field("Iind_max")->value(), 2000.0);
    QCOMPARE(t->Field("Iind_step")->value(), 40.0);
    QCOMPARE(t->Field("criterion")->value(), 30.0);
    QVERIFY(t->findChild<QLabel*>("note")->text().contains("Adaptation must be turned off."));
    Type(t->Field("Iind_max"), "800");
    Type(t->Field("Iind_step"), "200");
    Type(t->Field("sgm"), "0");
    // Fields() already holds the typed values here, so typing and pressing Return is enough to
    // commit a field.
    QCOMPARE(t->Fields().Iind_max, 800.0);
    QCOMPARE(t->Fields().Iind_step, 200.0);

    // The spy is made before the click, so a job that finishes quickly still leaves its signal
    // recorded.
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    QTest::mouseClick(t->Button("Start"), Qt::LeftButton);
    QVERIFY(done.wait(kJobTimeout));
    // The test treats an empty second signal argument as a run without error.
    QCOMPARE(done.first().at(1).toString(), QString());
    // The point counts below are read only after DrainNow.
    w_->DrainNow();
    // 200 pA does not fire; 400, 600 and 800 pA give the per-current points.
    QCOMPARE(t->TapChart()->PointCount(Q(kSeriesTh)), 3);
    QCOMPARE(t->Chart(kThrIindChart)->PointCount(Q(kSeriesTap)), 3);
    QCOMPARE(t->Chart(kThrRateThChart)->PointCount(Q(kSeriesThCurv)), 3);
    // The time course holds the last current only: two passes, a point every 10 steps.
    const int course = t->Chart(kThrTimeChart)->PointCount(Q(kSeriesVFull));
    QVERIFY(course > 100);
    QVERIFY(course < 2 * 2667 + 2);
    QCOMPARE(t->Chart(kThrTimeChart)->PointCount(Q(kSeriesTh)), 2);
    // The file is counted with CrLfLines, so its lines must end in CR LF to be counted.
    QCOMPARE(CrLfLines(home_->filePath("VTh(tAP).dat")), 4);
    QVERIFY(t->Status()->text().startsWith("Done"));
    // At the end the progress bar stands at 1000, its full value here.
    QCOMPARE(t->ProgressBar()->value(), 1000);
    QCOMPARE(w_->session().run.dt, kThrDt);
    QDir().mkpath(HHLAB_SCREENSHOT_DIR);
    // Lets pending events run before grab(), so the saved screenshot shows the drawn charts.
    QTest::qWait(100);
    QVERIFY(t->grab().save(QString(HHLAB_SCREENSHOT_DIR) + "/threshold_window.png"));
    QTest::mouseClick(t->Button("Clear"), Qt::LeftButton);
    QCOMPARE(t->TapChart()->PointCount(Q(kSeriesTh)), 0);
    QCOMPARE(t->Chart(kThrTimeChart)->PointCount(Q(kSeriesVFull)), 0);
  }

  void StopEndsTheAnalysisAndKeepsItsLines() {
    LoadLyle();
    Session& s = w_->session();
    // A marker value: the sweep steps through other currents, and the check after Stop shows the
    // session keeps 77.
    s.run.Iind = 77;
    ThresholdWindow* t = OpenThreshold();
    QVERIFY(t);
    Type(t->Field("Iind_step"), "1");  // 2000 currents: far longer than the test waits
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    QTest::mouseClick(t->Button("Start"), Qt::LeftButton);
    // Checked right after the click with no wait: the job runs in the background and the window
    // locks Start and the fields while it is busy.
    QVERIFY(w_->Busy());
    QVERIFY(t->Button("Stop")->isEnabled());
    QVERIFY(!t->Button("Start")->isEnabled());
    QVERIFY(!t->Field("Iind_max")->isEnabled());
    // Lets some currents finish, so Stop interrupts a job that has already written lines.
    QTest::qWait(300);
    QTest::mouseClick(t->Button("Stop"), Qt::LeftButton);
    QVERIFY(done.wait(kJobTimeout));
    QVERIFY(t->Status()->text().startsWith("Stopped after"));
    QCOMPARE(s.run.Iind, 77.0);
    QVERIFY(t->Button("Start")->isEnabled());
    QVERIFY(QFile::exists(home_->filePath("VTh(tAP).dat")));
  }

  void StatisticsBoxShowsTheWindowThatSummarisesAColumn() {
    QCheckBox* box = w_->Analyses()->StatisticsBox();
    QCOMPARE(box->text(), QString(" Statistics"));
    box->click();
    StatisticsWindow* st = w_->Analyses()->Statistics();
    QVERIFY(QTest::qWaitForWindowExposed(st));
    QCOMPARE(st->windowTitle(), QString("Form13: Statistics"));
    QCOMPARE(st->Field("max")->value(), 200.0);
    QCOMPARE(st->Field("n_intervals")->value(), 30.0);
    QCOMPARE(st->Field("nt_corr")->value(), 1000.0);

    // A column 1..100 in mV, 0.1 ms apart.
    QFile f(home_->filePath("ramp.dat"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Each line is "time value" with CR LF: times 0.1 to 10 ms, values 1 to 100.
    for (int i = 1; i <= 100; ++i) f.write(QString("%1 %2\r\n").arg(i * 0.1).arg(i).toLatin1());
    f.close();
    st->FileEdit()->setText("ramp.dat");
    Type(st->Field("column"), "2");
    Type(st->Field("min"), "0.5");
    Type(st->Field("max"), "100.5");
    // From 0.5 to 100.5 in 4 intervals gives a width of 25, so each bar holds 25 of the 100
    // values, a fraction of 0.25.
    Type(st->Field("n_intervals"), "4");
    Type(st->Field("nt_corr"), "10");
    Type(st->Field("dt"), "0.1");
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    QTest::mouseClick(st->Button("Compute"), Qt::LeftButton);
    QVERIFY(done.wait(kJobTimeout));
    QCOMPARE(done.first().at(1).toString(), QString());
    // The mean of 1..100 is 50.5; 28.87 is the square root of (100²−1)/12 = 833.25, a spread that
    // divides by n rather than n−1 (which would give 29.01).
    QCOMPARE(st->Label("Mean")->text(), QString(" Mean =     50.50"));
    QCOMPARE(st->Label("Dispersion")->text(), QString(" Dispersion =     28.87"));
    // Four bars of a quarter each, drawn as outlines of four points.
    const QList<QPointF> bars = st->Histogram()->Points("histogram");
    QCOMPARE(bars.size(), 16);
    // Index 4k+1 is a point of bar k's outline at the bar's height.
    for (int k = 0; k < 4; ++k) QCOMPARE(bars[4 * k + 1].y(), 0.25);
    // nt_corr = 10 gives lags 0 to 10, which is 11 points.
    QCOMPARE(st->Autocorrelation()->PointCount("autocorrelation"), 11);
    QCOMPARE(st->Autocorrelation()->Points("autocorrelation")[10].x(), 1.0);  // lag 10 x 0.1 ms

    // A constant column: no variance, no autocorrelation, no tau.
    QFile flat(home_->filePath("flat.dat"));
    QVERIFY(flat.open(QIODevice::WriteOnly));
    for (int i = 0; i < 100; ++i) flat.write("-65\r\n");
    flat.close();
    st->FileEdit()->setText("flat.dat");
    Type(st->Field("column"), "1");
    // A fresh spy, so this wait counts only the second computation.
    QSignalSpy again(w_.get(), &MainWindow::ComputationFinished);
    QTest::mouseClick(st->Button("Compute"), Qt::LeftButton);
    QVERIFY(again.wait(kJobTimeout));
    QCOMPARE(st->Label("Dispersion")->text(), QString(" Dispersion =      0.00"));
    QVERIFY(st->Label("tau")->text().contains("no variance"));
    QCOMPARE(st->Autocorrelation()->PointCount("autocorrelation"), 0);

    // A bad file is reported in the window; unticking hides and resets it.
    st->FileEdit()->setText("missing.dat");
    QSignalSpy bad(w_.get(), &MainWindow::ComputationFinished);
    QTest::mouseClick(st->Button("Compute"), Qt::LeftButton);
    QVERIFY(bad.wait(kJobTimeout));
    QVERIFY(w_->findChild<QWidget*>("errorMessage"));
    QVERIFY(st->findChild<QLabel*>("statisticsStatus")->text().startsWith("Failed"));
    // The second click unticks the box, which hides the window and puts its labels back to their
    // empty text.
    box->click();
    QVERIFY(!st->isVisible());
    QCOMPARE(st->Label("Mean")->text(), QString(" Mean= "));
  }
};

int main(int argc, char** argv) { return RunUiTest<AnalysisWindowsTest>(argc, argv); }

#include "analysis_windows_test.moc"
