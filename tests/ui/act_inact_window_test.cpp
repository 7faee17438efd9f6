// The activation and inactivation window driven from the main window: the
// hint for a configuration that does not clamp the current, the peaks and
// the model curves drawn, Clear All, Stop during the peaks, the save items
// with their question, and the gate-curves window.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QChart>
#include <QLabel>
#include <QLegend>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

#include "analyses/act_inact.h"
#include "analyses/gate_curves.h"
#include "analyses/sweep.h"
#include "ui/act_inact_window.h"
#include "ui/act_inact_windows.h"
#include "ui/gate_curves_window.h"
#include "ui/main_window.h"
#include "ui/messages_window.h"
#include "ui/point_chart.h"
#include "ui/qt_text.h"
#include "ui_test_helpers.h"
#include "ui_test_main.h"

using namespace hhlab;
using namespace hhlab::ui;
using hhlab::ui::test::CrLfLines;

namespace {

// Upper bound, in ms, for each wait on ComputationFinished.
constexpr int kTimeout = 60000;  // ms


// The computation's end, which may already have been delivered.
bool Ended(QSignalSpy& done) { return !done.isEmpty() || done.wait(kTimeout); }

// Largest absolute y of a series, or 0 when it is empty. The normalised curves are checked to
// reach exactly 1.
double LargestY(const QList<QPointF>& points) {
  double y = 0;
  for (const QPointF& p : points) y = std::max(y, std::abs(p.y()));
  return y;
}

}  // namespace

// Each slot gets a fresh main window and temporary home from init. cleanup destroys the window
// before the home folder its saves write into.
class ActInactWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<MainWindow> w_;

  // Loads the example configuration that clamps the current, which the peak computations are run
  // with.
  void LoadExample() {
    hhlab::ui::test::LoadExample(w_->session(), "na_act_inact.id");
  }
  // Returns nullptr when the window is not exposed, so every caller QVERIFYs the result.
  ActInactWindow* Open() {
    QTest::mouseClick(w_->ActInact()->Button(), Qt::LeftButton);
    ActInactWindow* win = w_->ActInact()->Window();
    return QTest::qWaitForWindowExposed(win) ? win : nullptr;
  }
  // Clicks a window button and waits for its computation to end.
  bool Press(ActInactWindow* win, const char* button) {
    // The spy exists before the click, so a finish signalled during the click is still recorded.
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    QTest::mouseClick(win->Button(button), Qt::LeftButton);
    if (!Ended(done)) return false;
    // Drained before the caller reads the charts or the status.
    w_->DrainNow();
    // An empty second argument of ComputationFinished marks success, and any text in it marks a
    // failure.
    return done.first().at(1).toString().isEmpty();
  }
  // Answers the columns question once it is up.
  void Answer(QMessageBox::StandardButton answer, QString* text) {
    QMessageBox* box = nullptr;
    // QTRY_VERIFY polls, because the question appears only after the computation's end.
    QTRY_VERIFY((box = w_->ActInact()->Window()->findChild<QMessageBox*>("actInactColumnsQuestion")));
    *text = box->text();
    box->button(answer)->click();
  }

 private slots:
  void init() {
    QVERIFY(hhlab::ui::test::OpenWorkbench(home_, w_));
  }
  void cleanup() {
    w_.reset();
    home_.reset();
  }

  // The default configuration reads conductances, so opening the window writes a hint naming the
  // example file into the Messages window. Stop (Button7) stays disabled while nothing runs.
  void ShownWithoutCurrentClampTheWindowPointsToTheExample() {
    // The built-in configuration reads conductances (If_I_V_or_g = 3).
    ActInactWindow* win = Open();
    QVERIFY(win);
    w_->DrainNow();
    QVERIFY(w_->Messages()->isVisible());
    QVERIFY(w_->Messages()->Text().contains("\"na_act_inact.id\""));
    QCOMPARE(win->Button("Button3")->text(), QString("Максимумы g и I"));
    QCOMPARE(win->Button("Button7")->toolTip(), QString("Остановить вычисления максимумов g и I"));
    QVERIFY(!win->Button("Button7")->isEnabled());
    // Configured for the clamp current, the window says nothing.
    win->hide();
    // The text is kept so the reopen can be shown to add nothing.
    const QString before = w_->Messages()->Text();
    LoadExample();
    QVERIFY(Open());
    w_->DrainNow();
    QCOMPARE(w_->Messages()->Text(), before);
  }

  void MoveLegendsPutsEveryLegendInTheNextCorner() {
    ActInactWindow* win = Open();
    QVERIFY(win);
    const QString curves = Q(kPeakCurvesChart), values = Q(kPeakValuesChart);
    // Corner mode 0 gives each chart its own corner: bottom-left for the curves and top-right for
    // the values.
    QCOMPARE(win->LegendCorner(), 0);
    QCOMPARE(win->LegendCornerOf(curves), QString("lb"));
    QCOMPARE(win->LegendCornerOf(values), QString("rt"));
    // A legend lists the curves that have points: one point for each chart.
    w_->observer().Point(kPeakCurvesChart, "g/gMax", -50, 0.5);
    w_->observer().Point(kPeakValuesChart, "BAX, exp.", -50, 10);
    w_->DrainNow();
    auto box = [&](const QString& chart) { return win->Chart(chart)->chart()->legend()->geometry(); };
    auto plot = [&](const QString& chart) { return win->Chart(chart)->chart()->plotArea(); };
    // In mode 0 the curves legend sits 6 px inside the bottom-left of the plot area.
    QTRY_COMPARE(box(curves).bottomLeft(), plot(curves).bottomLeft() + QPointF(6, -6));
    const char* expected[] = {"lt", "lb", "rb", "rt"};
    // Each click on Button6 advances the mode by one. Modes 1 to 4 put both legends at lt, lb, rb
    // and rt.
    for (int k = 1; k <= 4; ++k) {
      QTest::mouseClick(win->Button("Button6"), Qt::LeftButton);
      QCOMPARE(win->LegendCorner(), k);
      QCOMPARE(win->LegendCornerOf(curves), QString(expected[k - 1]));
      QCOMPARE(win->LegendCornerOf(values), QString(expected[k - 1]));
    }
    QCOMPARE(box(values).topRight(), plot(values).topRight() + QPointF(-6, 6));
    // After mode 5 the mode wraps to 1, not to 0.
    QTest::mouseClick(win->Button("Button6"), Qt::LeftButton);  // 5: each chart's own corner again
    QCOMPARE(win->LegendCorner(), 5);
    QCOMPARE(win->LegendCornerOf(curves), QString("lb"));
    QTest::mouseClick(win->Button("Button6"), Qt::LeftButton);
    QCOMPARE(win->LegendCorner(), 1);
  }

  void PeaksAndModelCurvesAreDrawnAndClearAllEmptiesThem() {
    LoadExample();
    ActInactWindow* win = Open();
    QVERIFY(win);
    QVERIFY(Press(win, "Button3"));
    // The 41 protocols are the 21 activation and 20 inactivation points, with one experimental
    // point each.
    QCOMPARE(win->Status()->text(), QString("Done: 41 protocols."));
    PointChart* values = win->Chart(Q(kPeakValuesChart));
    QCOMPARE(values->PointCount("BAX, act."), 21);
    QCOMPARE(values->PointCount("BAX, inact."), 20);
    QCOMPARE(values->PointCount("BAX, exp."), 41);
    PointChart* traces = win->Chart(Q(kTracesChart));
    const int steps = w_->session().run.NSteps, nDraw = w_->session().run.n_Draw;
    // Only the last protocol's trace stays, with one point at the start and one per n_Draw steps.
    // For example, NSteps 400 and n_Draw 10 give 41 points.
    QCOMPARE(traces->PointCount("I(t)"), 1 + steps / nDraw);  // the last protocol's trace only
    QCOMPARE(traces->PointCount("I(t), exp."), 1 + steps / nDraw);

    QVERIFY(Press(win, "Button1"));
    PointChart* curves = win->Chart(Q(kPeakCurvesChart));
    QCOMPARE(curves->PointCount("g/gMax"), 21);
    // Both normalised curves are scaled so that their largest magnitude is exactly 1.
    QCOMPARE(LargestY(curves->Points("g/gMax")), 1.0);
    QCOMPARE(LargestY(curves->Points("I/IMax")), 1.0);
    QVERIFY(Press(win, "Button2"));
    QCOMPARE(curves->PointCount("m_inf^3"), 161);
    QVERIFY(Press(win, "Button5"));
    QCOMPARE(win->Chart(Q(kTauHChart))->PointCount("beta for tau_h"), 81);
    QDir().mkpath(HHLAB_SCREENSHOT_DIR);
    // The short wait lets the charts repaint before the grab.
    QTest::qWait(100);
    QVERIFY(win->grab().save(QString(HHLAB_SCREENSHOT_DIR) + "/act_inact_window.png"));

    // Button4 clears every chart, so each listed series must be empty in every chart.
    QVERIFY(Press(win, "Button4"));
    for (std::string_view chart : {kPeakCurvesChart, kPeakValuesChart, kTracesChart, kTauMChart, kTauHChart})
      for (const char* series : {"g/gMax", "h, exp", "BAX, exp.", "I(t)", "tau_m", "beta for tau_h"})
        QCOMPARE(win->Chart(Q(chart))->PointCount(series), 0);
  }

  // Normalising with no peaks computed yet only reports so in the status.
  void UnscaleBeforeThePeaksSaysSoAndDrawsNothing() {
    LoadExample();
    ActInactWindow* win = Open();
    QVERIFY(win);
    QVERIFY(Press(win, "Button1"));
    QVERIFY(win->Status()->text().startsWith("Nothing to normalise"));
    QCOMPARE(win->Chart(Q(kPeakCurvesChart))->PointCount("g/gMax"), 0);
  }

  void StopEndsThePeaksAndLeavesTheWindowUsable() {
    LoadExample();
    ActInactWindow* win = Open();
    QVERIFY(win);
    // Paused, the peaks hold at the start until Stop has been asked for.
    QTest::mouseClick(w_->Button("Pause"), Qt::LeftButton);
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    QTest::mouseClick(win->Button("Button3"), Qt::LeftButton);
    // While busy, only Stop is enabled. The start buttons, the save menu and the gate-curves item
    // are all disabled.
    QVERIFY(w_->Busy());
    QVERIFY(win->Button("Button7")->isEnabled());
    for (const char* b : {"Button3", "Button1", "Button2", "Button5", "Button4"}) QVERIFY(!win->Button(b)->isEnabled());
    QVERIFY(!win->SaveMenu("Button3")->isEnabled());
    QVERIFY(!w_->ActInact()->GateCurvesItem()->isEnabled());
    // A second start while the peaks run does nothing.
    w_->ActInact()->SaveTo("Save g to file", home_->filePath("g.dat"));
    QTest::mouseClick(win->Button("Button7"), Qt::LeftButton);
    // The pause is released after Stop so that the computation can reach its end.
    QTest::mouseClick(w_->Button("Pause"), Qt::LeftButton);
    QVERIFY(Ended(done));
    QCOMPARE(done.size(), 1);
    QVERIFY(!QFile::exists(home_->filePath("g.dat")));
    w_->DrainNow();
    // Protocols that had finished ahead of the pause still come in; with few
    // enough threads some never start.
    const ActInactTable& t = w_->ActInact()->Table();
    const long finished = std::count(t.done.begin(), t.done.end(), true);
    const int threads = SweepThreads(0);
    // When threads * (ahead + 1) is below 41, some protocols cannot have started before the pause.
    // For example, 4 threads with 3 ahead allow only 16, so the table must be marked stopped.
    if (threads * static_cast<int>(kPointsAheadPerThread + 1) < kProtocols) {
      QVERIFY(t.stopped);
      QVERIFY(win->Status()->text().startsWith("Stopped after"));
    }
    // Each finished protocol, and only those, contributes one experimental point.
    QCOMPARE(win->Chart(Q(kPeakValuesChart))->PointCount("BAX, exp."), static_cast<int>(finished));
    QVERIFY(!win->Button("Button7")->isEnabled());
    for (const char* b : {"Button3", "Button1", "Button2", "Button5", "Button4"}) QVERIFY(win->Button(b)->isEnabled());
    // The next computation runs to its end.
    QVERIFY(Press(win, "Button3"));
    QCOMPARE(win->Status()->text(), QString("Done: 41 protocols."));
  }

  void SaveItemsWriteTheirFileAfterTheQuestion() {
    LoadExample();
    ActInactWindow* win = Open();
    QVERIFY(win);
    QStringList items;
    // The save items of the four menus, in button order.
    for (const char* b : {"Button3", "Button1", "Button2", "Button5"})
      for (QAction* a : win->SaveMenu(b)->actions()) items << a->text();
    QCOMPARE(items, QStringList({"Save g to file", "Save I to file", "Save g/g_max to file", "Save I/I_max to file",
                                 "Save m^3, h to file", "Save tau_m, tau_h to file"}));
    // An item opens the save dialog.
    win->SaveMenu("Button5")->actions().first()->trigger();
    QFileDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = win->findChild<QFileDialog*>("actInactSaveDialog")));
    dialog->reject();

    struct Case {
      const char* item;
      int lines;
      const char* columns;
    };
    const Case cases[] = {
        {"Save I to file", 20, "Columns for \"Inactivation\": V  I_Exp  I_Mod. OK?"},
        {"Save g/g_max to file", 21, "For \"Activation\":   V  g/gMax_Exp  g/gMax_Mod. OK?"},
        {"Save m^3, h to file", 161, "Written columns are: V  m^3  h. OK?"},
        {"Save tau_m, tau_h to file", 81,
         "Written columns are: V  tau_m  alpha_m  beta_m  tau_h  alpha_h  beta_h. OK?"},
    };
    for (const Case& c : cases) {
      const QString path = home_->filePath(QString(c.item).replace(' ', '_').replace('/', '_') + ".dat");
      QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
      // SaveTo skips the dialog. The computation ends first, then the columns question appears.
      w_->ActInact()->SaveTo(c.item, path);
      QVERIFY(Ended(done));
      QString asked;
      Answer(QMessageBox::Yes, &asked);
      QCOMPARE(asked, QString(c.columns));
      // The line count equals the points written: 20 inactivation, 21 activation, 161 gate values
      // or 81 tau values.
      QCOMPARE(CrLfLines(path), c.lines);
    }
    // No puts the earlier content back.
    const QString path = home_->filePath("Save_m^3,_h_to_file.dat");
    QFile keep(path);
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("earlier\r\n");
    keep.close();
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    w_->ActInact()->SaveTo("Save m^3, h to file", path);
    QVERIFY(Ended(done));
    QString asked;
    Answer(QMessageBox::No, &asked);
    QTRY_VERIFY(win->Status()->text().startsWith("Columns refused"));
    // Refusing the columns restores the earlier single line instead of the 161 computed ones.
    QCOMPARE(CrLfLines(path), 1);
  }

  // The item opens its own window and fills it from a computation, without the example being
  // loaded.
  void GateCurvesItemDrawsTheFastNaGates() {
    QAction* item = w_->ActInact()->GateCurvesItem();
    QCOMPARE(item->text(), QString("Draw m_inf(V), h_inf(V)"));
    QSignalSpy done(w_.get(), &MainWindow::ComputationFinished);
    item->trigger();
    GateCurvesWindow* g = w_->ActInact()->GateCurves();
    QVERIFY(QTest::qWaitForWindowExposed(g));
    QVERIFY(Ended(done));
    w_->DrainNow();
    QCOMPARE(g->windowTitle(), QString("Form12: Drawing m_inf(V), h_inf(V)"));
    QCOMPARE(g->Gates()->PointCount("m_inf(V)"), 161);
    QCOMPARE(g->Taus()->PointCount("tau_h"), 161);
    // m_inf rises and h_inf falls with depolarisation.
    const QList<QPointF> m = g->Gates()->Points("m_inf(V)"), h = g->Gates()->Points("h_inf(V)");
    QVERIFY(m.first().y() < m.last().y());
    QVERIFY(h.first().y() > h.last().y());
    // Redraw repeats it without adding points.
    QSignalSpy again(w_.get(), &MainWindow::ComputationFinished);
    QTest::mouseClick(g->Redraw(), Qt::LeftButton);
    QVERIFY(Ended(again));
    w_->DrainNow();
    QCOMPARE(g->Gates()->PointCount("m_inf(V)"), 161);
  }
};

// The test class is run through RunUiTest, which is given the command-line arguments.
int main(int argc, char** argv) { return RunUiTest<ActInactWindowTest>(argc, argv); }
#include "act_inact_window_test.moc"
