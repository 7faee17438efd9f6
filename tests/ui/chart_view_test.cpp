// The charts as their users handle them: zoom, pan and back, the readout of
// the point under the cursor, the exported files, and what the axes and the
// legend show for awkward data. One RunChart and one PointChart on their
// own, then the main window's voltage chart for the thinning of a run.
#include <QApplication>
#include <QChart>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QRubberBand>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <memory>
#include <vector>

#include "runs/run_plot.h"
#include "ui/main_window.h"
#include "ui/point_chart.h"
#include "ui/run_chart.h"
#include "ui_test_main.h"

using namespace hhlab;
using namespace hhlab::ui;

namespace {

constexpr int kRunTimeout = 60000;

using Range = QPair<double, double>;

// A spike train of 2000 points over 100 ms: narrow peaks at 30 mV every
// 20 ms on a rest of -65 mV.
std::vector<QPointF> SpikeTrain() {
  std::vector<QPointF> p;
  for (int i = 0; i < 2000; ++i) {
    const double t = i * 0.05;
    const double phase = std::fmod(t, 20.0) - 10.0;
    p.emplace_back(t, -65 + 95 * std::exp(-phase * phase / 0.1));
  }
  return p;
}

QAbstractSeries* SeriesNamed(const QChartView& view, const QString& name) {
  for (QAbstractSeries* s : view.chart()->series())
    if (s->name() == name) return s;
  return nullptr;
}

// Where a data point of a series is drawn, in the view's viewport.
QPoint ViewPos(const QChartView& view, const QPointF& value, QAbstractSeries* series) {
  const QPointF inChart = view.chart()->mapToPosition(value, series);
  return view.mapFromScene(view.chart()->mapToScene(inChart));
}

QPoint PlotCentre(const QChartView& view) {
  return view.mapFromScene(view.chart()->mapToScene(view.chart()->plotArea().center()));
}

void Wheel(QChartView& view, QPoint at, int delta) {
  QWheelEvent e(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(view.viewport(), &e);
}

void Drag(QChartView& view, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton,
          Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::mousePress(view.viewport(), button, mods, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), view.viewport()->mapToGlobal(QPointF(to)), Qt::NoButton, button,
                   mods);
  QApplication::sendEvent(view.viewport(), &move);
  QTest::mouseRelease(view.viewport(), button, mods, to);
}

// The axis labels drawn on a chart (and the legend's captions).
QStringList DrawnTexts(const QChartView& view) {
  QStringList texts;
  for (QGraphicsItem* item : view.scene()->items())
    if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && t->isVisible()) texts << t->toPlainText();
  return texts;
}

bool InLegend(QChartView& view, const QString& caption) {
  QTest::qWait(20);  // the legend takes in new entries and lays them out when drawn
  view.grab();
  for (QLegendMarker* m : view.chart()->legend()->markers())
    if (m->label() == caption && m->isVisible()) return true;
  return false;
}

QStringList ReadLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

class ChartViewTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<RunChart> chart_;
  std::unique_ptr<QTemporaryDir> dir_;

  void Show(QChartView& view) {
    view.resize(640, 420);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    chart_ = std::make_unique<RunChart>("ms", "mV");
    chart_->AddSeries(" V ", Qt::blue);
    chart_->AddSeries("Thr", Qt::red);
    Show(*chart_);
    chart_->Append(" V ", SpikeTrain());
    chart_->Refresh();
  }
  void cleanup() {
    chart_.reset();
    dir_.reset();
  }

  void ZoomPanAndFitChangeAndRestoreTheRanges() {
    RunChart& c = *chart_;
    const Range x0 = c.AxisRange("bottom"), y0 = c.AxisRange("left");
    QCOMPARE(x0, Range(0, 99.95));
    QVERIFY(y0.first <= -65 && y0.second >= 30);
    QVERIFY(!c.UserView());

    // The wheel zooms in around the cursor: the value under it stays put.
    const QPoint centre = PlotCentre(c);
    Wheel(c, centre, 120);
    Range x = c.AxisRange("bottom"), y = c.AxisRange("left");
    QVERIFY(c.UserView());
    QVERIFY(x.second - x.first < 0.85 * (x0.second - x0.first));
    QVERIFY(y.second - y.first < 0.85 * (y0.second - y0.first));
    QVERIFY(x.first > x0.first && x.second < x0.second);

    // A rectangle dragged over the second spike shows that spike only.
    c.FitToData();
    QCOMPARE(c.AxisRange("bottom"), x0);
    QCOMPARE(c.AxisRange("left"), y0);
    auto* series = SeriesNamed(c, " V ");
    const QPoint a = ViewPos(c, QPointF(27, 40), series), b = ViewPos(c, QPointF(33, -70), series);
    Drag(c, a, b);
    x = c.AxisRange("bottom"), y = c.AxisRange("left");
    QVERIFY2(std::abs(x.first - 27) < 0.3 && std::abs(x.second - 33) < 0.3,
             qPrintable(QString("%1 %2").arg(x.first).arg(x.second)));
    QVERIFY(std::abs(y.first + 70) < 1 && std::abs(y.second - 40) < 1);
    // Zoomed in, the curve is thinned over what is shown: the spike at 30 ms
    // is drawn with every point it has (0.05 ms apart).
    int shownInView = 0;
    for (const QPointF& p : static_cast<QLineSeries*>(series)->points())
      shownInView += p.x() >= 29 && p.x() <= 31;
    QVERIFY2(shownInView >= 40, qPrintable(QString::number(shownInView)));

    // New points do not move the user's view.
    c.Append(" V ", {QPointF(100, 50)});
    c.Refresh();
    QCOMPARE(c.AxisRange("bottom"), x);

    // Dragging with Ctrl held pans: 100 pixels to the right shows earlier times.
    const Range before = c.AxisRange("bottom");
    const QPoint from = PlotCentre(c);
    Drag(c, from, from + QPoint(100, 0), Qt::LeftButton, Qt::ControlModifier);
    const Range after = c.AxisRange("bottom");
    QVERIFY(after.first < before.first);
    QVERIFY(std::abs((after.second - after.first) - (before.second - before.first)) < 1e-9);

    // A double click on the background fits the axes to the data again (the new point included).
    auto* fit = c.findChild<QWidget*>("Fit");
    QVERIFY(fit && fit->isVisible());
    QTest::mouseDClick(c.viewport(), Qt::LeftButton, Qt::NoModifier, ViewPos(c, QPointF(28, 20), series));
    QVERIFY(!c.UserView());
    QVERIFY(!fit->isVisible());
    QCOMPARE(c.AxisRange("bottom"), Range(0, 100));
    QVERIFY(c.AxisRange("left").second >= 50);
  }

  void ReadoutNamesTheNearestPointOfAVisibleCurve() {
    RunChart& c = *chart_;
    c.Append("Thr", {QPointF(0, -50), QPointF(50, -50), QPointF(99, -50)});
    c.Refresh();
    auto* v = SeriesNamed(c, " V ");
    // The top of the first spike (10 ms, 30 mV), a few pixels off.
    const QPoint peak = ViewPos(c, QPointF(10, 30), v) + QPoint(3, 2);
    QCOMPARE(c.ReadoutAt(peak), QString("V: 10 ms, 30 mV"));
    QTest::mouseMove(c.viewport(), peak);
    QCOMPARE(c.Readout(), QString("V: 10 ms, 30 mV"));
    const QPoint thr = ViewPos(c, QPointF(50, -50), v) + QPoint(0, -3);
    QVERIFY(c.ReadoutAt(thr).startsWith("Thr: 50 ms, -50 mV"));
    // Far from every point: no readout.
    QCOMPARE(c.ReadoutAt(ViewPos(c, QPointF(5, 0), v)), QString());
    QCOMPARE(c.Readout(), QString());
  }

  void ExportsWriteThePictureAndEveryPointOfTheShownCurves() {
    RunChart& c = *chart_;
    c.Append("Thr", {QPointF(0, -50), QPointF(99, -50)});
    c.Refresh();
    const QString png = dir_->filePath("v.png"), svg = dir_->filePath("v.svg"), csv = dir_->filePath("v.csv");
    c.SavePng(png);
    const QImage image(png);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), c.size() * c.devicePixelRatioF());
    c.SaveSvg(svg);
    QFile f(svg);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY(text.contains("<svg") && text.contains("</svg>"));
    QVERIFY(text.contains("<polyline") || text.contains("<path"));

    // A hidden curve is not shown and so not written.
    c.SetActive("Thr", false);
    c.SaveCsv(csv);
    const QStringList lines = ReadLines(csv);
    QCOMPARE(lines.first(), QString("series,x,y"));
    const std::vector<QPointF> train = SpikeTrain();
    QCOMPARE(lines.size(), static_cast<int>(train.size()) + 1);  // every point, not the thinned copy
    for (int i : {0, 200, 1999}) {
      const QStringList f = lines[i + 1].split(',');
      QCOMPARE(f.size(), 3);
      QCOMPARE(f[0], QString("V [mV]"));
      QCOMPARE(f[1].toDouble(), train[i].x());
      QCOMPARE(f[2].toDouble(), train[i].y());
    }
    c.SetActive("Thr", true);

    // A file that cannot be written is an error, and leaves nothing behind.
    QVERIFY_THROWS_EXCEPTION(std::exception, c.SaveCsv(dir_->filePath("no/such/folder/v.csv")));

    QApplication::clipboard()->clear();
    c.CopyPicture();
    QCOMPARE(QApplication::clipboard()->image().size(), image.size());
  }

  void ContextMenuSavesTheCurvesThroughItsDialog() {
    RunChart& c = *chart_;
    const QPoint at = PlotCentre(c);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, c.viewport()->mapToGlobal(at));
    QApplication::sendEvent(c.viewport(), &e);
    QMenu* menu = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (menu = c.findChild<QMenu*>("chartMenu")) && menu->isVisible(); }));
    QStringList items;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) items << a->text();
    QCOMPARE(items, QStringList({"Fit to data", "Save picture as PNG...", "Save picture as SVG...",
                                 "Save curves as CSV...", "Copy"}));
    menu->findChild<QAction*>("Save curves as CSV...")->trigger();
    menu->close();
    QFileDialog* dialog = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (dialog = c.findChild<QFileDialog*>("chartExportDialog")) && dialog->isVisible(); }));
    const QString path = dir_->filePath("menu");  // the suffix is added
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path);
    static_cast<QDialog*>(dialog)->accept();
    QTRY_VERIFY(QFile::exists(path + ".csv"));
    QCOMPARE(ReadLines(path + ".csv").size(), 2001);
  }

  // A drag whose button release never comes to the chart (a context menu or
  // a dialog took the mouse) leaves no rubber band over the curves and zooms
  // nothing: the picture is the one before the drag.
  void AnInterruptedDragLeavesNothingOverTheChart() {
    RunChart& c = *chart_;
    const Range x0 = c.AxisRange("bottom"), y0 = c.AxisRange("left");
    const QImage before = c.Picture();
    const QPoint from = PlotCentre(c) - QPoint(120, 80), to = PlotCentre(c) + QPoint(120, 80);
    auto* band = c.viewport()->findChild<QRubberBand*>();
    QVERIFY(band);
    auto startDrag = [&] {
      QTest::mousePress(c.viewport(), Qt::LeftButton, Qt::NoModifier, from);
      QMouseEvent move(QEvent::MouseMove, QPointF(to), c.viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(c.viewport(), &move);
      return band->isVisible();
    };

    // A right click while dragging opens the menu, which takes the release.
    QVERIFY(startDrag());
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, to, c.viewport()->mapToGlobal(to));
    QApplication::sendEvent(c.viewport(), &menuEvent);
    QMenu* menu = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (menu = c.findChild<QMenu*>("chartMenu")) && menu->isVisible(); }));
    menu->close();
    QVERIFY(!band->isVisible());
    QCOMPARE(c.AxisRange("bottom"), x0);
    QCOMPARE(c.AxisRange("left"), y0);
    QVERIFY(c.Picture() == before);

    // The mouse comes back with the button already up (a dialog took the release).
    QVERIFY(startDrag());
    QMouseEvent back(QEvent::MouseMove, QPointF(from), c.viewport()->mapToGlobal(QPointF(from)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(c.viewport(), &back);
    QVERIFY(!band->isVisible());
    QTest::mouseRelease(c.viewport(), Qt::LeftButton, Qt::NoModifier, to);
    QCOMPARE(c.AxisRange("bottom"), x0);
    QVERIFY(c.Picture() == before);
  }

  // A chart of a window not open yet lays nothing out while points arrive;
  // shown, it draws them all, peaks included, on axes that hold them.
  void AChartShownLaterDrawsWhatItWasGiven() {
    QWidget window;
    auto* c = new RunChart("ms", "mV", &window);
    c->AddSeries(" V ", Qt::blue);
    c->Append(" V ", SpikeTrain());
    c->Refresh();
    QCOMPARE(c->ShownPointCount(" V "), 0);
    window.resize(640, 420);
    c->resize(640, 420);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(c->ShownPointCount(" V ") > 0);
    double top = -1e9;
    for (const QPointF& p : static_cast<QLineSeries*>(SeriesNamed(*c, " V "))->points()) top = std::max(top, p.y());
    QCOMPARE(top, 30.0);
    QCOMPARE(c->AxisRange("bottom"), Range(0, 99.95));
  }

  // Without a legend above the plot and a right axis beside it, the tick
  // labels at the top and right ends of the axes still fit in the chart.
  void TickLabelsAtTheAxisEndsAreWhole() {
    RunChart c("t, ms", "INA, mA/cm^2");
    c.AddSeries("any", Qt::red);
    c.chart()->legend()->hide();
    Show(c);
    std::vector<QPointF> p;
    for (int i = 0; i <= 1000; ++i) p.emplace_back(i * 0.1, -0.8 * std::exp(-std::pow(std::fmod(i * 0.1, 12) - 6, 2)));
    c.Append("any", p);
    c.Refresh();
    QTest::qWait(50);
    c.Refresh();  // the margins follow the laid-out plot
    c.grab();
    const QRect inside = c.viewport()->rect();
    QStringList texts;
    for (QGraphicsItem* item : c.scene()->items()) {
      auto* t = dynamic_cast<QGraphicsTextItem*>(item);
      if (!t || !t->isVisible() || t->toPlainText().isEmpty()) continue;
      texts << t->toPlainText();
      const QRect drawn = c.mapFromScene(t->sceneBoundingRect()).boundingRect();
      QVERIFY2(inside.contains(drawn), qPrintable(t->toPlainText()));
    }
    QVERIFY2(texts.contains("100") && texts.contains("0.0"), qPrintable(texts.join(' ')));
  }

  void LegendListsOnlyCurvesThatHaveHadPoints() {
    RunChart& c = *chart_;
    QVERIFY(InLegend(c, " V "));
    QVERIFY(!InLegend(c, "Thr"));
    c.Append("Thr", {QPointF(1, -50)});
    c.Refresh();
    QVERIFY(InLegend(c, "Thr"));
    // The entry that appeared is drawn with its caption.
    c.grab();
    bool drawn = false;
    for (QGraphicsItem* item : c.scene()->items())
      if (auto* t = dynamic_cast<QGraphicsTextItem*>(item))
        drawn = drawn || (t->toPlainText() == "Thr" && t->isVisible() && t->boundingRect().width() > 5);
    QVERIFY(drawn);
    c.Clear("Thr");  // emptied, it keeps its entry
    c.Refresh();
    QVERIFY(InLegend(c, "Thr"));

    PointChart p("Iind, pA", "Freq, Hz", 10);
    p.AddSeries("first", Qt::blue);
    p.AddSeries("last", Qt::red);
    Show(p);
    p.Append("first", {QPointF(100, 5)});
    p.Refresh();
    QVERIFY(InLegend(p, "first"));
    QVERIFY(!InLegend(p, "last"));
  }

  void AxesReadWellForAwkwardData_data() {
    QTest::addColumn<QList<QPointF>>("points");
    QTest::newRow("one point at 0") << QList<QPointF>{{0, 0}};
    QTest::newRow("one point") << QList<QPointF>{{3, -0.065}};
    QTest::newRow("flat at 0 crossing -0") << QList<QPointF>{{0, -0.0}, {1, -0.0}, {2, 0.0}};
    QTest::newRow("tiny around 0") << QList<QPointF>{{0, -3e-17}, {1, 0.3}, {2, -0.3}};
    QTest::newRow("negative to 0") << QList<QPointF>{{-1e-17, -1.2}, {5, -0.0}};
    // A normalised autocorrelation of a ramp: 1 at every lag up to rounding.
    QTest::newRow("flat up to rounding") << QList<QPointF>{{0, 1}, {1, 1 + 2.2e-16}, {2, 1 - 1.1e-16}};
  }
  void AxesReadWellForAwkwardData() {
    QFETCH(QList<QPointF>, points);
    RunChart c("ms", "mV");
    c.AddSeries("V", Qt::blue);
    Show(c);
    c.Append("V", std::vector<QPointF>(points.begin(), points.end()));
    c.Refresh();
    QTest::qWait(20);  // the labels are laid out at the next paint
    c.grab();
    for (const char* axis : {"bottom", "left"}) {
      const Range r = c.AxisRange(axis);
      // A sensible range holding every point: wider than rounding noise.
      QVERIFY2(r.second - r.first > 1e-6, axis);
      for (const QPointF& p : points) {
        const double v = QString(axis) == "bottom" ? p.x() : p.y();
        QVERIFY(v >= r.first && v <= r.second);
      }
    }
    const QStringList texts = DrawnTexts(c);
    QVERIFY(texts.size() >= 6);  // the labels are there
    for (const QString& t : texts) {
      bool number = false;
      const double v = t.toDouble(&number);
      QVERIFY2(!(number && v == 0 && t.startsWith('-')), qPrintable(t));
    }
  }

  void AFixedRangeGrowsRatherThanHideACurve() {
    RunChart c("ms", QString());
    c.FixLeftRange(0, 1);
    c.AddSeries("mm", Qt::red);
    Show(c);
    c.Append("mm", {QPointF(0, 0.2), QPointF(1, 0.5)});
    c.Refresh();
    QCOMPARE(c.AxisRange("left"), Range(0, 1));
    c.Append("mm", {QPointF(2, 1.3)});
    c.Refresh();
    QVERIFY(c.AxisRange("left").first <= 0 && c.AxisRange("left").second >= 1.3);
  }

  void PointChartZoomsAndComesBack() {
    PointChart p("Iind, pA", "Freq, Hz", 10);
    p.AddSeries("f", Qt::blue);
    Show(p);
    p.SetBottomMax(500);
    p.Append("f", {QPointF(100, 5), QPointF(200, 40), QPointF(300, 60)});
    p.Refresh();
    const Range x0 = p.AxisRange("bottom"), y0 = p.AxisRange("left");
    QCOMPARE(x0, Range(0, 500));
    QCOMPARE(y0, Range(0, 60));
    Wheel(p, PlotCentre(p), 240);
    QVERIFY(p.AxisRange("bottom").second - p.AxisRange("bottom").first < 400);
    p.Append("f", {QPointF(400, 80)});
    p.Refresh();
    QVERIFY(p.AxisRange("left").second < 80);  // the user's view holds
    p.FitToData();
    QCOMPARE(p.AxisRange("bottom"), x0);
    QCOMPARE(p.AxisRange("left"), Range(0, 80));
    const QString csv = dir_->filePath("f.csv");
    p.SaveCsv(csv);
    // A caption with a comma is quoted.
    QCOMPARE(ReadLines(csv), QStringList({"series,x,y", "\"f [Freq, Hz]\",100,5", "\"f [Freq, Hz]\",200,40",
                                          "\"f [Freq, Hz]\",300,60", "\"f [Freq, Hz]\",400,80"}));
  }

  // A spike's peak falls between drawn steps at most n_Draw: the thinned
  // run keeps each interval's extremes, so its peaks are those of the run
  // drawn at every step.
  void SpikePeaksStandStillWhateverNDraw() {
    QTemporaryDir home;
    MainWindow w(home.path());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto peaksAt = [&](int nDraw) {
      QSignalSpy loaded(&w, &MainWindow::ComputationFinished);
      w.OpenParameterFile(QString(HHLAB_SOURCE_DIR) + "/examples/calmar_spikes.id");
      [&] { QVERIFY(loaded.wait(kRunTimeout)); }();
      w.session().run.n_Draw = nDraw;
      QSignalSpy done(&w, &MainWindow::ComputationFinished);
      QTest::mouseClick(w.Button("RunClamp"), Qt::LeftButton);
      [&] { QVERIFY(done.wait(kRunTimeout)); }();
      const QList<QPointF> v = w.Chart(chart::kVoltage)->Points(" V ");
      // The highest point of each excursion above 0 mV.
      std::vector<double> peaks;
      bool above = false;
      for (const QPointF& p : v) {
        if (p.y() > 0 && !above) peaks.push_back(p.y());
        if (p.y() > 0) peaks.back() = std::max(peaks.back(), p.y());
        above = p.y() > 0;
      }
      return peaks;
    };
    const std::vector<double> every = peaksAt(1);
    const std::vector<double> fifth = peaksAt(5);
    QVERIFY(every.size() >= 2);
    QCOMPARE(fifth.size(), every.size());
    for (size_t i = 0; i < every.size(); ++i)
      QVERIFY2(std::abs(fifth[i] - every[i]) < 0.1, qPrintable(QString("%1 vs %2").arg(fifth[i]).arg(every[i])));
  }
};

int main(int argc, char** argv) { return RunUiTest<ChartViewTest>(argc, argv); }

#include "chart_view_test.moc"
