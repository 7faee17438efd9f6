// The main window around the charts: the results of a run on screen, the
// title, the progress of a long run and its Stop key, recent files across
// restarts, and a configuration saved and loaded back.
#include <QAction>
#include <QChart>
#include <QCheckBox>
#include <QChartView>
#include <QRadioButton>
#include <QXYSeries>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHash>
#include <QImage>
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
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "core/number_text.h"
#include "io/configuration_file.h"
#include "io/load_sequence.h"
#include "runs/run_clamp.h"
#include "runs/run_summary.h"
#include "fit/fit_table.h"
#include "ui/act_inact_window.h"
#include "ui/act_inact_windows.h"
#include "ui/adaptation_window.h"
#include "ui/analysis_windows.h"
#include "ui/approx_window.h"
#include "ui/bubble_chart.h"
#include "ui/fi_window.h"
#include "ui/gate_curves_window.h"
#include "ui/map_window.h"
#include "ui/map_windows.h"
#include "ui/messages_window.h"
#include "ui/number_field.h"
#include "ui/statistics_window.h"
#include "ui/threshold_window.h"
#include "ui/time_chart_window.h"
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
#include "ui_test_helpers.h"
#include "ui_test_main.h"

using namespace hhlab;
using namespace hhlab::ui;
using hhlab::ui::test::Type;

namespace {

constexpr int kRunTimeout = 60000;

QString Example(const char* name) { return QString(HHLAB_SOURCE_DIR) + "/examples/" + name; }

// Where the pictures of the user guide go: $HHLAB_GUIDE_SHOTS when set
// (docs/guide regenerates the guide's), else beside the other screenshots of
// the build.
QString GuideDir() {
  const QString dir = qEnvironmentVariableIsEmpty("HHLAB_GUIDE_SHOTS") ? QString(HHLAB_SCREENSHOT_DIR) + "/guide"
                                                                       : qEnvironmentVariable("HHLAB_GUIDE_SHOTS");
  QDir().mkpath(dir);
  return dir;
}

// A screen of 1280x800 less a panel and the title bar.
constexpr QSize kScreen(1280, 740);

// Whether a chart shows something: a curve with points or a bubble.
bool ShowsData(QChartView* view) {
  if (auto* bubbles = qobject_cast<BubbleChart*>(view)) return bubbles->BubbleCount() > 0;
  for (QAbstractSeries* s : view->chart()->series())
    if (auto* xy = qobject_cast<QXYSeries*>(s); xy && xy->isVisible() && xy->count() > 0) return true;
  return false;
}

// A screenshot is mostly a few flat colours: 256 of its most frequent ones
// keep every line, text and grid, and the rare shades of the anti-aliasing
// take the nearest of them. The file is a third of the size or less.
QImage Palette256(const QImage& shot) {
  const QImage image = shot.convertToFormat(QImage::Format_RGB32);
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) ++counts[line[x]];
  }
  QList<QPair<int, QRgb>> byCount;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) byCount.append({it.value(), it.key()});
  std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // Each colour taken differs from those taken before: the shades of the
  // anti-aliasing next to a frequent colour do not crowd out the few pixels
  // of a thin curve's own colour.
  QList<QRgb> palette;
  auto distinct = [&](QRgb c) {
    for (QRgb p : palette) {
      const int dr = qRed(c) - qRed(p), dg = qGreen(c) - qGreen(p), db = qBlue(c) - qBlue(p);
      if (dr * dr + dg * dg + db * db < 3 * 10 * 10) return false;
    }
    return true;
  };
  for (qsizetype i = 0; i < byCount.size() && palette.size() < 256; ++i)
    if (distinct(byCount[i].second)) palette.append(byCount[i].second);
  return image.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
}

// Saves the picture of a window of the guide once its charts are laid out;
// what makes it unfit for the guide is returned (empty when it is fit): a
// window larger than the screen, or a chart in view with nothing drawn.
QString SaveGuidePicture(QWidget* window, const QString& name) {
  if (!QTest::qWaitForWindowExposed(window)) return name + ": not shown";
  QTest::qWait(100);  // the charts' own layout pass after the last points
  if (window->width() > kScreen.width() || window->height() > kScreen.height())
    return QString("%1: %2x%3 does not fit the screen").arg(name).arg(window->width()).arg(window->height());
  for (QChartView* c : window->findChildren<QChartView*>())
    if (c->isVisible() && !c->visibleRegion().isEmpty() && !ShowsData(c))
      return name + ": chart \"" + c->chart()->title() + c->objectName() + "\" shows nothing";
  if (!Palette256(window->grab().toImage()).save(GuideDir() + "/" + name + ".png")) return name + ": not written";
  return QString();
}

// An Ornstein-Uhlenbeck voltage (a membrane's noise) around -65 mV with a
// correlation time of 2 ms, 0.1 ms apart, as a recording's two columns.
void WriteNoisyRecording(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return;
  std::mt19937 random(7);
  std::normal_distribution<double> normal;
  const double dt = 0.1, tau = 2.0, sigma = 1.5;
  const double decay = std::exp(-dt / tau), kick = sigma * std::sqrt(1 - decay * decay);
  double v = 0;
  for (int i = 0; i < 5000; ++i) {
    v = v * decay + kick * normal(random);
    f.write((QString::fromStdString(FormatRoundTrip(i * dt)) + " " + QString::fromStdString(FormatRoundTrip(-65 + v)) +
             "\r\n").toLatin1());
  }
}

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

  // A long file name shortens to its place: the Recent files list keeps the
  // width of a usual menu, the approximation window's panel its width; the
  // whole path is in the tooltip.
  void LongFileNamesElideWithTheirPathInTheTooltip() {
    auto w = NewWindow();
    const QString longName = QString("a_parameter_file_with_a_long_name_").repeated(6) + "end.id";
    const QString path = home_->filePath(longName);
    w->Recent()->Add(Example("calmar_spikes.id"));
    auto* usual = w->findChild<QAction*>(Example("calmar_spikes.id"));
    QVERIFY(usual);
    QMenu* menu = qobject_cast<QMenu*>(usual->parent());
    QVERIFY(menu);
    const int usualWidth = menu->sizeHint().width();
    w->Recent()->Add(path);
    auto* item = w->findChild<QAction*>(path);
    QVERIFY(item);
    QCOMPARE(item->toolTip(), QDir::toNativeSeparators(path));
    QVERIFY2(item->text().contains(QChar(0x2026)) && item->text().endsWith("end.id"), qPrintable(item->text()));
    QVERIFY2(menu->sizeHint().width() < usualWidth + 400,
             qPrintable(QString("%1 px, a usual name %2 px").arg(menu->sizeHint().width()).arg(usualWidth)));

    // The approximation window names the recorded curve it runs against:
    // here the built-in data set from a folder of a long name.
    const QString folder = home_->filePath(QString("recordings_of_the_squid_axon_in_voltage_clamp_").repeated(4));
    QVERIFY(QDir().mkpath(folder + "/Torvan"));
    const QDir shipped(QString(HHLAB_SOURCE_DIR) + "/data/Torvan");
    for (const QString& f : shipped.entryList(QDir::Files))
      QVERIFY(QFile::copy(shipped.filePath(f), folder + "/Torvan/" + f));
    qputenv("HHLAB_DATA_DIR", folder.toLocal8Bit());
    w = NewWindow();
    qunsetenv("HHLAB_DATA_DIR");
    ApproxWindow* approx = w->Approximation();
    approx->show();
    QVERIFY(QTest::qWaitForWindowExposed(approx));
    QApplication::processEvents();
    QList<QPair<QWidget*, int>> widths;
    for (RunChart* c : approx->findChildren<RunChart*>())
      if (c->isVisible()) widths.append({c, c->width()});
    QVERIFY(!widths.isEmpty());
    const int panel = approx->minimumSizeHint().width();
    QVERIFY(Finish(*w, [&] { approx->CurveNumber()->setValue(2); }));
    QVERIFY2(w->LastError().isEmpty(), qPrintable(w->LastError()));
    QApplication::processEvents();
    ElidedLabel* label = approx->FileLabel();
    QVERIFY2(label->text().startsWith("File name: " + folder + "/Torvan/"), qPrintable(label->text()));
    QCOMPARE(label->toolTip(), label->text());
    const QString shown = label->ShownText();
    QVERIFY2(shown.size() < label->text().size() && shown.endsWith(QFileInfo(label->text()).fileName()),
             qPrintable(shown));
    QCOMPARE(approx->minimumSizeHint().width(), panel);
    for (const auto& [chart, width] : widths) QCOMPARE(chart->width(), width);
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

  // The main window on a 1280x800 screen, and its pictures in the user guide.
  void FitsA1280x800ScreenAndShowsItselfForTheGuide() {
    const QString dir = GuideDir();
    auto w = NewWindow();
    const QSize screen = kScreen;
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
    QVERIFY(Palette256(w->grab().toImage()).save(dir + "/main-run.png"));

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
    QVERIFY(Palette256(w->grab().toImage()).save(dir + "/main-fit.png"));

    ParamWindow* p = w->Parameters();
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p));
    QVERIFY(Palette256(p->grab().toImage()).save(dir + "/parameters.png"));
    p->hide();
    QTest::mouseClick(w->Button("f-I -curve"), Qt::LeftButton);
    QWidget* fi = w->Sweeps()->Fi();
    QVERIFY(QTest::qWaitForWindowExposed(fi));
    fi->hide();
    w->Action("User guide")->trigger();
    auto* guide = w->findChild<UserGuide*>("userGuide");
    QVERIFY(guide && guide->isVisible());
    QVERIFY(guide->Loaded());
    QVERIFY(guide->Browser()->toPlainText().contains("RunClamp"));
  }

  // Every other window of the guide, each after a short computation of its own.
  void ShowsEveryWindowForTheGuide() {
    auto w = NewWindow();
    w->resize(kScreen);
    auto click = [&](QAbstractButton* b) { return Finish(*w, [&] { QTest::mouseClick(b, Qt::LeftButton); }); };
    // The analyses write their files beside the parameter file: a copy in the test's folder.
    auto example = [&](const char* name) {
      QFile::copy(Example(name), home_->filePath(name));
      return home_->filePath(name);
    };
    auto done = [&](QWidget* window, const char* name) {
      w->DrainNow();
      const QString unfit = SaveGuidePicture(window, name);
      window->hide();
      return unfit;
    };
    // The approximation window on the built-in data set: the model against its
    // third curve, then spikes with the fitted kinetics.
    ApproxWindow* approx = w->Approximation();
    approx->ShowInFront();
    QVERIFY(QTest::qWaitForWindowExposed(approx));
    QVERIFY(Finish(*w, [&] { approx->CurveNumber()->setValue(3); }));
    w->DrainNow();
    QCOMPARE(SaveGuidePicture(approx, "approx"), QString());
    approx->Pages()->setCurrentIndex(ApproxWindow::kSpikePage);
    QVERIFY(click(approx->Button("Run")));
    QCOMPARE(done(approx, "approx-spikes"), QString());

    QVERIFY(Finish(*w, [&] { w->OpenParameterFile(example("calmar_spikes.id")); }));

    // The sweeps: 100 ms trials, a few currents each.
    QTest::mouseClick(w->Button("f-I -curve"), Qt::LeftButton);
    FrequencyCurrentWindow* fi = w->Sweeps()->Fi();
    QVERIFY(QTest::qWaitForWindowExposed(fi));
    Type(fi->Field("Iind_step"), "40");
    Type(fi->Field("t_end"), "100");
    QVERIFY(click(fi->Button("Start")));
    QCOMPARE(done(fi, "fi"), QString());
    QTest::mouseClick(w->Button("Adaptation"), Qt::LeftButton);
    AdaptationWindow* adaptation = w->Sweeps()->Adaptation();
    QVERIFY(QTest::qWaitForWindowExposed(adaptation));
    Type(adaptation->Field("Iind_step"), "50");
    QVERIFY(click(adaptation->Button("Start")));
    QCOMPARE(done(adaptation, "adaptation"), QString());
    Type(w->Field("t_end"), "100");

    // The Na current of a run in the time chart.
    QTest::mouseClick(w->Button("Draw any curve"), Qt::LeftButton);
    QApplication::processEvents();  // lays the group out, as it is before a user can click in it
    auto* INa = w->VarToWriteGroup()->findChild<QRadioButton*>("INA");
    QVERIFY(Finish(*w, [&] { QTest::mouseClick(INa, Qt::LeftButton, {}, QPoint(8, INa->height() / 2)); }));
    QCOMPARE(w->TimeChart()->windowTitle(), QString("Form10: INA"));
    QCOMPARE(w->TimeChart()->chart()->AxisTitle("left"), QString("INA, mA/cm^2"));
    QCOMPARE(done(w->TimeChart(), "time-chart"), QString());

    // A current-clamp configuration in the activation window: the messages window says so.
    QTest::mouseClick(w->ActInact()->Button(), Qt::LeftButton);
    w->DrainNow();
    w->ActInact()->Window()->hide();
    QCOMPARE(done(w->Messages(), "messages"), QString());

    // The (u, s) map, 11 x 5 points of 120 ms.
    QTest::mouseClick(w->Button("(u,s) -plot"), Qt::LeftButton);
    MapWindow* map = w->Maps()->Map();
    QVERIFY(QTest::qWaitForWindowExposed(map));
    Type(map->Field("nue"), "10");
    Type(map->Field("nse"), "4");
    Type(map->Field("t_end_map"), "120");
    QVERIFY(click(map->Button("Plot Frequency(u,s)")));
    QCOMPARE(done(map, "map"), QString());

    // The threshold of a refractory neuron at four currents.
    QVERIFY(Finish(*w, [&] { w->OpenParameterFile(example("lyle_spikes.id")); }));
    QTest::mouseClick(w->Button("Threshold"), Qt::LeftButton);
    ThresholdWindow* threshold = w->Analyses()->Threshold();
    QVERIFY(QTest::qWaitForWindowExposed(threshold));
    Type(threshold->Field("Iind_max"), "800");
    Type(threshold->Field("Iind_step"), "200");
    Type(threshold->Field("sgm"), "0");
    QVERIFY(click(threshold->Button("Start")));
    QCOMPARE(done(threshold, "threshold"), QString());

    // The statistics of a noisy recording.
    WriteNoisyRecording(home_->filePath("noise.dat"));
    w->Analyses()->StatisticsBox()->click();
    StatisticsWindow* statistics = w->Analyses()->Statistics();
    QVERIFY(QTest::qWaitForWindowExposed(statistics));
    statistics->FileEdit()->setText(home_->filePath("noise.dat"));
    Type(statistics->Field("column"), "2");
    Type(statistics->Field("min"), "-71");
    Type(statistics->Field("max"), "-59");
    Type(statistics->Field("n_intervals"), "24");
    Type(statistics->Field("nt_corr"), "100");
    Type(statistics->Field("dt"), "0.1");
    QVERIFY(click(statistics->Button("Compute")));
    QVERIFY2(w->LastError().isEmpty(), qPrintable(w->LastError()));
    QCOMPARE(done(statistics, "statistics"), QString());

    // The Na peaks of the 41 clamp protocols, normalised, with the model's gates and time constants.
    QVERIFY(Finish(*w, [&] { w->OpenParameterFile(example("na_act_inact.id")); }));
    QTest::mouseClick(w->ActInact()->Button(), Qt::LeftButton);
    ActInactWindow* actInact = w->ActInact()->Window();
    QVERIFY(QTest::qWaitForWindowExposed(actInact));
    for (const char* button : {"Button3", "Button1", "Button2", "Button5"}) QVERIFY(click(actInact->Button(button)));
    QCOMPARE(done(actInact, "act-inact"), QString());
    QVERIFY(Finish(*w, [&] { w->ActInact()->GateCurvesItem()->trigger(); }));
    QCOMPARE(done(w->ActInact()->GateCurves(), "gate-curves"), QString());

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
