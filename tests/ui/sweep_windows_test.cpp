// The frequency-current and adaptation windows driven from the main window:
// the buttons that show them, their fields, a sweep drawn as its trials end,
// Stop, Clear.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <memory>

#include "analyses/fi_curve.h"
#include "ui/adaptation_window.h"
#include "ui/fi_window.h"
#include "ui/main_window.h"
#include "ui/map_window.h"
#include "ui/map_windows.h"
#include "ui/number_field.h"
#include "ui/point_chart.h"
#include "ui/sweep_windows.h"
#include "ui_test_helpers.h"
#include "ui_test_main.h"

using namespace hhlab;
using namespace hhlab::ui;
using hhlab::ui::test::Type;
using hhlab::ui::test::CrLfLines;

namespace {

// Two minutes, in ms: the longest wait for a sweep's ComputationFinished signal and for points to
// appear while it runs.
constexpr int kSweepTimeout = 120000;  // ms

}  // namespace

// Each slot gets a fresh temporary home folder and a shown main window from init(), and loses both
// in cleanup().
class SweepWindowsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<MainWindow> w_;

  void LoadCalmar() {
    // The window's own file opening is tested elsewhere; here the session is loaded directly.
    hhlab::ui::test::LoadExample(w_->session(), "calmar_spikes.id");
  }
  // Works only while the frequency item is ticked, as it is by default; unticked, the same button
  // opens the map instead. Returns nullptr when the window is not exposed, so callers QVERIFY the
  // result.
  FrequencyCurrentWindow* OpenFi() {
    QTest::mouseClick(w_->Button("f-I -curve"), Qt::LeftButton);
    FrequencyCurrentWindow* fi = w_->Sweeps()->Fi();
    return QTest::qWaitForWindowExposed(fi) ? fi : nullptr;
  }

 private slots:
  // Fails the slot before its body runs when the folder cannot be made or the window never becomes
  // exposed.
  void init() {
    QVERIFY(hhlab::ui::test::OpenWorkbench(home_, w_));
  }
  void cleanup() {
    // The window is destroyed before the folder it works in is removed.
    w_.reset();
    home_.reset();
  }

  void ButtonsShowTheWindowsWithTheirFields() {
    SweepWindows* sw = w_->Sweeps();
    QVERIFY(sw->FrequencyItem()->isChecked());
    QCOMPARE(sw->FrequencyItem()->text(), QString("Frequency:  nu(Iind)"));
    FrequencyCurrentWindow* fi = OpenFi();
    QVERIFY(fi);
    QCOMPARE(fi->windowTitle(), QString("Form5: Frequency-Current"));
    QCOMPARE(fi->Field("Iind_max")->value(), 400.0);
    QCOMPARE(fi->Field("Iind_step")->value(), 4.0);
    QCOMPARE(fi->Field("t_end")->value(), w_->session().run.t_end * 1000);  // the session's t_end, in ms
    QCOMPARE(fi->Chart()->AxisTitle("bottom"), QString("Iind, pA"));
    QCOMPARE(fi->Chart()->AxisTitle("left"), QString("nu, Hz"));
    QCOMPARE(fi->Chart()->AxisRange("left").second, 200.0);
    QCOMPARE(fi->Chart()->AxisRange("bottom").second, 400.0);
    QVERIFY(fi->findChild<QLabel*>("file text")->text().contains("'v(Iind).dat'"));

    // Fields write the session: the range, t_end in s, the noise switch and amplitude.
    Type(fi->Field("Iind_max"), "250");
    Type(fi->Field("Iind_step"), "10");
    Type(fi->Field("t_end"), "120");
    Type(fi->Field("sgm_V"), "3");
    fi->NoiseBox()->click();
    const Session& s = w_->session();
    QCOMPARE(s.settings.FI_Iind_max, 250.0);
    QCOMPARE(s.settings.FI_Iind_step, 10.0);
    // The 120 typed in ms is kept in the session in seconds: 120 / 1000 = 0.12.
    QCOMPARE(s.run.t_end, 0.12);
    QCOMPARE(s.settings.sgm_V, 3.0);
    QVERIFY(s.settings.IfNoise);
    // The bottom axis follows Iind_max: 250 now, where it was 400.
    QCOMPARE(fi->Chart()->AxisRange("bottom").second, 250.0);
    // The main window follows the shared t_end.
    QCOMPARE(w_->Field("t_end")->value(), 120.0);
    // Shown again, the range is back at its defaults.
    fi->hide();
    QVERIFY(OpenFi());
    QCOMPARE(fi->Field("Iind_max")->value(), 400.0);
    // The reset reaches the session setting as well, not only the field.
    QCOMPARE(s.settings.FI_Iind_max, 400.0);

    QTest::mouseClick(w_->Button("Adaptation"), Qt::LeftButton);
    AdaptationWindow* ad = sw->Adaptation();
    QVERIFY(QTest::qWaitForWindowExposed(ad));
    QCOMPARE(ad->windowTitle(), QString("Form6: Adaptation"));
    QCOMPARE(ad->Field("Iind_step")->value(), 8.0);
    QCOMPARE(ad->Chart()->AxisTitle("left"), QString("1/ISI, Hz"));
    // The adaptation chart has one series for each of the five names.
    for (const char* series : {"first", "second", "third", "forth", "fifth"}) QVERIFY(ad->Chart()->HasSeries(series));
  }

  void UntickedTheButtonShowsTheMap() {
    // With the item unticked, the f-I button opens the (u,s) map and leaves the frequency-current
    // window hidden.
    w_->Sweeps()->FrequencyItem()->setChecked(false);
    QTest::mouseClick(w_->Button("f-I -curve"), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(w_->Maps()->Map()));
    QVERIFY(!w_->Sweeps()->Fi()->isVisible());
  }

  void SweepDrawsItsPointsWritesTheFileAndClears() {
    LoadCalmar();
    FrequencyCurrentWindow* fi = OpenFi();
    QVERIFY(fi);
    // From 0 to 400 pA in steps of 40 gives 400 / 40 + 1 = 11 currents, each a 100 ms trial.
    Type(fi->Field("Iind_max"), "400");
    Type(fi->Field("Iind_step"), "40");
    Type(fi->Field("t_end"), "100");
    // The spy exists before the click, so a fast sweep cannot finish unseen.
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    QTest::mouseClick(fi->Button("Start"), Qt::LeftButton);
    QVERIFY(done.wait(kSweepTimeout));
    QCOMPARE(done.first().at(1).toString(), QString());
    w_->DrainNow();
    const QList<QPointF> points = fi->Chart()->Points("nu(Iind)");
    QCOMPARE(points.size(), 11);
    QCOMPARE(points.last().x(), 400.0);
    QVERIFY(points.last().y() > 50);
    // The first current, 0 pA, gives a rate of 0 Hz, while 400 pA fires above 50 Hz.
    QCOMPARE(points.first().y(), 0.0);
    // One CR LF line per drawn point is written to the home folder the window was given.
    QCOMPARE(CrLfLines(home_->filePath("v(Iind).dat")), 11);
    QVERIFY(fi->Status()->text().startsWith("Done"));
    // A completed sweep leaves the bar at its full 1000.
    QCOMPARE(fi->ProgressBar()->value(), 1000);
    QVERIFY(fi->Button("Start")->isEnabled());
    QDir().mkpath(HHLAB_SCREENSHOT_DIR);
    QTest::qWait(100);  // the chart's own layout pass
    QVERIFY(fi->grab().save(QString(HHLAB_SCREENSHOT_DIR) + "/frequency_current_window.png"));
    QTest::mouseClick(fi->Button("Clear"), Qt::LeftButton);
    // Clear empties the series but leaves the written file alone.
    QCOMPARE(fi->Chart()->PointCount("nu(Iind)"), 0);

    // The adaptation sweep draws its five series.
    QTest::mouseClick(w_->Button("Adaptation"), Qt::LeftButton);
    AdaptationWindow* ad = w_->Sweeps()->Adaptation();
    QVERIFY(QTest::qWaitForWindowExposed(ad));
    // A step of 200 leaves three currents, so each series gets three points and the file gets
    // three lines.
    Type(ad->Field("Iind_step"), "200");
    QSignalSpy adDone(w_.get(), &MainWindow::ComputationFinished);
    QTest::mouseClick(ad->Button("Start"), Qt::LeftButton);
    QVERIFY(adDone.wait(kSweepTimeout));
    w_->DrainNow();
    for (const char* series : {"first", "second", "third", "forth", "fifth"})
      QCOMPARE(ad->Chart()->PointCount(series), 3);
    QCOMPARE(CrLfLines(home_->filePath("adaptation(I).dat")), 3);
    QTest::qWait(100);
    QVERIFY(ad->grab().save(QString(HHLAB_SCREENSHOT_DIR) + "/adaptation_window.png"));
  }

  void StopKeepsTheLinesSoFarAndRestoresTheStimulus() {
    LoadCalmar();
    Session& s = w_->session();
    // Iind, t_Iind and the clamp mode are noted before Start, so they can be compared with the
    // values left after Stop.
    s.run.Iind = 321.5;
    const double t_Iind = s.run.t_Iind;
    const int clamp = s.NP.If_I_V_or_g;
    FrequencyCurrentWindow* fi = OpenFi();
    QVERIFY(fi);
    Type(fi->Field("Iind_step"), "0.5");  // 801 trials of 1 s: many seconds even on all cores
    Type(fi->Field("t_end"), "1000");
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    QTest::mouseClick(fi->Button("Start"), Qt::LeftButton);
    // While the sweep runs, both Stop buttons are enabled, and Start and the range fields are
    // locked.
    QVERIFY(w_->Busy());
    QVERIFY(fi->Button("Stop")->isEnabled());
    QVERIFY(!fi->Button("Start")->isEnabled());
    QVERIFY(!fi->Field("Iind_max")->isEnabled());
    QVERIFY(w_->Button("Stop")->isEnabled());
    // Points appear while the sweep runs.
    QTRY_VERIFY_WITH_TIMEOUT(fi->Chart()->PointCount("nu(Iind)") >= 3, kSweepTimeout);
    QVERIFY(w_->Busy());
    QVERIFY(fi->ProgressBar()->value() > 0);
    QTest::mouseClick(fi->Button("Stop"), Qt::LeftButton);
    QVERIFY(done.wait(kSweepTimeout));
    w_->DrainNow();
    const int drawn = fi->Chart()->PointCount("nu(Iind)");
    // Stopped after at least three points, so it ended short of all 801.
    QVERIFY(drawn >= 3 && drawn < 801);
    // The file holds exactly the lines that were drawn.
    QCOMPARE(CrLfLines(home_->filePath("v(Iind).dat")), drawn);
    QVERIFY(fi->Status()->text().startsWith("Stopped"));
    // After Stop, the session's stimulus current, its time and the clamp mode equal their values
    // from before Start.
    QCOMPARE(s.run.Iind, 321.5);
    QCOMPARE(s.run.t_Iind, t_Iind);
    QCOMPARE(s.NP.If_I_V_or_g, clamp);
    QVERIFY(!fi->Button("Stop")->isEnabled());
  }
};

// Runs the slots offscreen unless a platform is already chosen, with the user settings in a
// temporary folder.
int main(int argc, char** argv) { return RunUiTest<SweepWindowsTest>(argc, argv); }

#include "sweep_windows_test.moc"
