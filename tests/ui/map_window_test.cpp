// The (u, s) map window driven from the main window: the button and the F
// and G choices, the fields, a map drawn as bubbles and curves as its points
// end, Stop, Clear and the exported picture.
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QSet>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "analyses/us_map.h"
#include "ui/bubble_chart.h"
#include "ui/main_window.h"
#include "ui/map_curve_chart.h"
#include "ui/map_plane_window.h"
#include "ui/map_window.h"
#include "ui/map_windows.h"
#include "ui/number_field.h"
#include "ui_test_helpers.h"
#include "ui_test_main.h"

using namespace hhlab;
using namespace hhlab::ui;
using hhlab::ui::test::Type;
using hhlab::ui::test::CrLfLines;

namespace {

// Upper bound in milliseconds (two minutes) on each wait for a map computation to finish or to
// draw its first bubbles.
constexpr int kMapTimeout = 120000;  // ms

}  // namespace

// Each test slot opens its own workbench through init and drops it in cleanup, so no settings or
// written files carry over between slots.
class MapWindowTest : public QObject {
  Q_OBJECT

 private:
  // Temporary home directory; the map's data file and the exported picture are looked up in it by
  // name.
  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<MainWindow> w_;

  // Loads the squid axon example into the session and presses the main window's (u,s) button;
  // returns null when the map window never gets exposed, so every caller checks the result first.
  MapWindow* OpenCalmarMap() {
    hhlab::ui::test::LoadExample(w_->session(), "calmar_spikes.id");
    QTest::mouseClick(w_->Button("(u,s) -plot"), Qt::LeftButton);
    MapWindow* map = w_->Maps()->Map();
    return QTest::qWaitForWindowExposed(map) ? map : nullptr;
  }

 private slots:
  void init() {
    QVERIFY(hhlab::ui::test::OpenWorkbench(home_, w_));
  }
  // The main window is released before the home directory it writes into.
  void cleanup() {
    w_.reset();
    home_.reset();
  }

  void ShownForTheSquidAxonTheFieldsHoldItsWindowOfThePlane() {
    MapWindow* map = OpenCalmarMap();
    QVERIFY(map);
    QCOMPARE(map->windowTitle(), QString("Form9: Calculates Freq. etc. on (u,s) plane "));
    QCOMPARE(map->Field("u_max")->value(), 200.0);
    QCOMPARE(map->Field("s_max")->value(), 2.5);
    QCOMPARE(map->Field("MaxFreq")->value(), 250.0);
    QCOMPARE(map->Field("nue")->value(), 50.0);
    QCOMPARE(map->Field("maxSpikes")->value(), 2.0);
    QCOMPARE(map->Field("t_end_map")->value(), 400.0);
    QVERIFY(map->ShowCheck()->isChecked());
    QCOMPARE(map->Noise()->checkedButton()->text(), QString("no Noise"));
    QCOMPARE(w_->Maps()->FunctionFButtons()->checkedButton()->text(), QString("Frequency"));
    QCOMPARE(w_->Maps()->FunctionGButtons()->checkedButton()->text(), QString("Potential rate, dV/dt"));
    // Fields write the settings; the voltage levels write the session's measurement.
    Type(map->Field("nue"), "7");
    Type(map->Field("SpikeLevel"), "-25");
    QCOMPARE(map->Settings().nue, 7);
    QCOMPARE(w_->session().meas.SpikeLevel, -25.0);
    // Button id 2 of the noise group is the one that sets MapNoise::Conductances.
    map->Noise()->button(2)->click();
    QCOMPARE(map->Settings().noise, MapNoise::Conductances);
  }

  void PlotDrawsEveryPointWritesTheFileAndClears() {
    MapWindow* map = OpenCalmarMap();
    QVERIFY(map);
    // The map covers a grid of (nue + 1) × (nse + 1) points, here 5 × 3 = 15, which is the count
    // checked below.
    Type(map->Field("nue"), "4");
    Type(map->Field("nse"), "2");
    Type(map->Field("t_end_map"), "120");
    w_->Maps()->FunctionFButtons()->button(4)->click();  // Vmax-Vmin
    // The spy is made before the click so that a fast finish is not missed.
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    QTest::mouseClick(map->Button("Plot Frequency(u,s)"), Qt::LeftButton);
    QVERIFY(done.wait(kMapTimeout));
    // The second argument of the finished signal must be an empty string for this run.
    QCOMPARE(done.first().at(1).toString(), QString());
    // Pending drawing is drained before any chart is counted.
    w_->DrainNow();
    QCOMPARE(map->Bubbles()->BubbleCount(), 15);
    const QList<QPointF> F = map->FG()->Points("F");
    QCOMPARE(F.size(), 15);
    QCOMPARE(F.at(0), QPointF(0, 0));  // no input: silent, its measures zeroed
    QVERIFY(F.at(2).y() > 0.05);       // 100 muA/cm^2: spikes of more than 50 mV from trough to peak
    QCOMPARE(map->Voltages()->Points("Vmax").size(), 15);
    // The data file holds two header lines and then one CRLF line per point: 2 + 15 = 17.
    QCOMPARE(CrLfLines(home_->filePath("v(u_s).dat")), 2 + 15);
    QVERIFY(map->Status()->text().startsWith("Done: 15 points"));
    QCOMPARE(map->ProgressBar()->value(), 1000);

    const QString picture = home_->filePath("plane.png");
    QVERIFY(map->ExportPicture(picture));
    QImage image(picture);
    QDir().mkpath(HHLAB_SCREENSHOT_DIR);
    QVERIFY(!image.isNull());
    // Pixels of the silent points' palest colour and of some darker one.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) | 0xff000000u);
    QVERIFY(colours.contains(BubbleChart::PaletteColour(1).rgb()));
    int darker = 0;
    // Counts which of palette entries 2 to 15 appear; at least one of these darker colours must
    // show up.
    for (int c = 2; c <= 15; ++c) darker += colours.contains(BubbleChart::PaletteColour(c).rgb());
    QVERIFY(darker >= 1);
    image.save(QString(HHLAB_SCREENSHOT_DIR) + "/map_window_plane.png");

    QTest::mouseClick(map->Button("Clear"), Qt::LeftButton);
    QCOMPARE(map->Bubbles()->BubbleCount(), 0);
    QCOMPARE(map->FG()->Points("F").size(), 0);
  }

  void DoubleClicksDrawTheWrittenMapsFAndGInTurnIntoThePlaneWindow() {
    MapWindow* map = OpenCalmarMap();
    QVERIFY(map);
    MapPlaneWindow* plane = w_->Maps()->Plane();
    const auto doubleClick = [](BubbleChart* chart) {
      QTest::mouseDClick(chart->viewport(), Qt::LeftButton, {}, chart->viewport()->rect().center());
    };
    // Nothing written yet: the window says so and the plane stays hidden.
    doubleClick(map->Bubbles());
    QVERIFY(map->Status()->text().startsWith("Cannot show the map"));
    QVERIFY(!plane->isVisible());

    // A 4 × 3 grid gives the 12 bubbles the plane window must show.
    Type(map->Field("nue"), "3");
    Type(map->Field("nse"), "2");
    Type(map->Field("t_end_map"), "60");
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    QTest::mouseClick(map->Button("Plot Frequency(u,s)"), Qt::LeftButton);
    QVERIFY(done.wait(kMapTimeout));
    QCOMPARE(done.first().at(1).toString(), QString());

    // The first double click after a plot shows F, and the next one switches to G.
    doubleClick(map->Bubbles());
    QVERIFY(QTest::qWaitForWindowExposed(plane));
    QCOMPARE(plane->windowTitle(), QString("Form16: Show (u_s)-plane"));
    QCOMPARE(plane->Chart()->BubbleCount(), 12);
    QVERIFY(!plane->ShowsG());
    QVERIFY(plane->Caption()->text().startsWith("F = Frequency"));
    doubleClick(map->Bubbles());
    QVERIFY(plane->ShowsG());
    QVERIFY(plane->Caption()->text().startsWith("G = Potential rate"));
    // The plane window's own double click draws the other function.
    doubleClick(plane->Chart());
    QVERIFY(!plane->ShowsG());
    QCOMPARE(plane->Chart()->BubbleCount(), 12);
    // Another choice of F reads the file again, F first.
    w_->Maps()->FunctionFButtons()->button(3)->click();  // MinVoltage
    doubleClick(map->Bubbles());
    QVERIFY(plane->Caption()->text().startsWith("F = MinVoltage"));
    const QImage image = plane->Chart()->Picture();
    QVERIFY(!image.isNull());
    image.save(QString(HHLAB_SCREENSHOT_DIR) + "/map_plane_window.png");
  }

  void StopEndsTheMapAndKeepsTheLinesWritten() {
    MapWindow* map = OpenCalmarMap();
    QVERIFY(map);
    Type(map->Field("nue"), "60");
    // 61 × 41 = 2501 points, enough that Stop lands well before the end.
    Type(map->Field("nse"), "40");  // 2501 points: many seconds even on all cores
    Type(map->Field("maxSpikes"), "1000");
    // Kept so the test can check that a stopped map leaves the run's t_end and uu as they were.
    const double t_end = w_->session().run.t_end, uu = w_->session().run.uu;
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    QTest::mouseClick(map->Button("Plot Frequency(Ge,Gi)"), Qt::LeftButton);
    // While the map runs, only Stop is enabled: plotting, the fields and the F choice are all
    // locked.
    QVERIFY(w_->Busy());
    QVERIFY(map->Button("Stop")->isEnabled());
    QVERIFY(!map->Button("Plot Frequency(u,s)")->isEnabled());
    QVERIFY(!map->Field("nue")->isEnabled());
    QVERIFY(!w_->Maps()->FunctionF()->isEnabled());
    // The comma expression drains pending drawing on every poll before counting, so the wait ends
    // once three bubbles are really drawn.
    QTRY_VERIFY_WITH_TIMEOUT((w_->DrainNow(), map->Bubbles()->BubbleCount() >= 3), kMapTimeout);
    QTest::mouseClick(map->Button("Stop"), Qt::LeftButton);
    QVERIFY(done.wait(kMapTimeout));
    w_->DrainNow();
    const int drawn = map->Bubbles()->BubbleCount();
    QVERIFY(drawn >= 3 && drawn < 2501);
    // Each drawn point has exactly one line after the two header lines, so the file matches the
    // chart even when the run is stopped.
    QCOMPARE(CrLfLines(home_->filePath("v(u_s).dat")), 2 + drawn);
    QVERIFY(map->Status()->text().startsWith("Stopped"));
    QCOMPARE(w_->session().run.t_end, t_end);
    QCOMPARE(w_->session().run.uu, uu);
    QVERIFY(!map->Button("Stop")->isEnabled());
    QVERIFY(map->Button("Plot Frequency(u,s)")->isEnabled());
  }
};

// RunUiTest runs every private slot of MapWindowTest, with init and cleanup around each one.
int main(int argc, char** argv) { return RunUiTest<MapWindowTest>(argc, argv); }

#include "map_window_test.moc"
