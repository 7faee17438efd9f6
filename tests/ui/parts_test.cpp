// The pieces under the windows: curve thinning, the observer's batches and
// its Pause, and the chart's segments.
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "ui/decimate.h"
#include "ui/gui_observer.h"
#include "ui/run_chart.h"
#include "ui_test_main.h"

using namespace hhlab;
using namespace hhlab::ui;

class PartsTest : public QObject {
  Q_OBJECT

 private slots:
  void DecimationKeepsEveryExtreme() {
    // A slow sine with one narrow spike: 100 000 points onto 500 columns.
    std::vector<QPointF> pts;
    for (int i = 0; i < 100000; ++i) pts.emplace_back(i * 0.01, std::sin(i * 1e-4) + (i == 61234 ? 50 : 0));
    const QList<QPointF> out = DecimateMinMax(pts, 500);
    QVERIFY(out.size() <= 2 * 500 + 2);
    QCOMPARE(out.first(), pts.front());
    QCOMPARE(out.last(), pts.back());
    double top = -1e9, bottom = 1e9;
    for (int i = 1; i < out.size(); ++i) {
      QVERIFY(out[i].x() >= out[i - 1].x());  // order kept
      top = std::max(top, out[i].y());
      bottom = std::min(bottom, out[i].y());
    }
    QCOMPARE(top, pts[61234].y());
    double trueBottom = 1e9;
    for (const QPointF& p : pts) trueBottom = std::min(trueBottom, p.y());
    QCOMPARE(bottom, trueBottom);

    // Short curves, and curves at one x, come back whole or bounded.
    QCOMPARE(DecimateMinMax(std::vector<QPointF>(pts.begin(), pts.begin() + 900), 500).size(), 900);
    std::vector<QPointF> vertical(5000, QPointF(1, 0));
    vertical[2500].setY(3);
    const QList<QPointF> v = DecimateMinMax(vertical, 100);
    QVERIFY(v.size() <= 4);
    QVERIFY(std::any_of(v.begin(), v.end(), [](const QPointF& p) { return p.y() == 3; }));
  }

  void BatchesKeepTheOrderOfClearsAndPoints() {
    GuiObserver o;
    o.Point("c", "a", 1, 1);
    o.Point("c", "b", 1, 2);
    o.ClearSeries("c", "");  // drops both
    o.Point("c", "a", 2, 3);
    o.Point("d", "x", 0, 0);
    o.ClearSeries("d", "x");
    o.Point("d", "x", 5, 5);
    o.MemoLine(Memo::Simplex, "one");
    o.MemoCleared(Memo::Simplex);
    o.MemoLine(Memo::Simplex, "two");
    o.SetAxis("c", "left", 1, 0, "V, Volts");
    o.SetAxis("c", "left", -1000, 2000, "");
    QVERIFY(o.HasNews());
    const ObserverBatch b = o.Take();
    QVERIFY(!o.HasNews());
    QCOMPARE(b.clearedCharts, std::vector<std::string>{"c"});
    QCOMPARE(b.series.size(), size_t(3));
    QCOMPARE(b.series[0].series, std::string("a"));
    QCOMPARE(b.series[0].points, std::vector<QPointF>{QPointF(2, 3)});
    QVERIFY(b.series[1].points.empty());
    QVERIFY(b.series[2].cleared);
    QCOMPARE(b.series[2].points, std::vector<QPointF>{QPointF(5, 5)});
    QVERIFY(b.memos.at(Memo::Simplex).cleared);
    QCOMPARE(b.memos.at(Memo::Simplex).lines, std::vector<std::string>{"two"});
    const AxisChange& axis = b.axes.at({"c", "left"});
    QCOMPARE(axis.title, std::string("V, Volts"));
    QCOMPARE(axis.min, -1000.0);
    QCOMPARE(axis.max, 2000.0);
    QVERIFY(o.Take().Empty());
  }

  void WorkerPointsKeepTheirPlaceAmongOtherReports() {
    GuiObserver o;
    std::thread worker([&] {
      o.BeginWork();
      o.Point("c", "a", 1, 1);
      o.ClearSeries("c", "");  // must drop the point gathered before it
      for (int i = 0; i < 300000; ++i) o.Point("c", "a", i, i);  // more than one block
      o.MemoLine(Memo::Params, "after the points");
      o.Point("c", "b", 0, 7);
      o.EndWork();  // hands over the last point
    });
    worker.join();
    const ObserverBatch b = o.Take();
    QCOMPARE(b.series.size(), size_t(2));
    QCOMPARE(b.series[0].points.size(), size_t(300000));
    QCOMPARE(b.series[0].points.front(), QPointF(0, 0));
    QCOMPARE(b.series[0].points.back(), QPointF(299999, 299999));
    QCOMPARE(b.series[1].points, std::vector<QPointF>{QPointF(0, 7)});
    QCOMPARE(b.memos.at(Memo::Params).lines.size(), size_t(1));
    // Points of a thread that is not the worker go straight in.
    o.Point("c", "a", 5, 5);
    QCOMPARE(o.Take().series.at(0).points.size(), size_t(1));
  }

  // The worker's keyed points change buffers at every handover (the first
  // block of a batch is moved, later ones appended) and the window gives
  // drawn buffers back: across rounds no point may be lost, repeated or left
  // over from an earlier batch.
  void KeyedPointsAcrossHandoversAndRecycledBuffers() {
    GuiObserver o;
    const int a = o.SeriesKey("c", "a"), b = o.SeriesKey("c", "b");
    const auto points = [](const ObserverBatch& batch, const char* series) {
      for (const SeriesBatch& s : batch.series)
        if (s.series == series) return s.points;
      return std::vector<QPointF>{};
    };
    o.BeginWork();  // this thread is the worker
    for (int round = 0; round < 3; ++round) {
      std::vector<QPointF> expectA, expectB;
      for (int i = 0; i < 1000 * (round + 1); ++i) {
        const double x = round * 10000 + i;
        const int keys[] = {a, b};
        const double ys[] = {x, -x};
        o.PointsAt(keys, x, ys);
        expectA.emplace_back(x, x);
        expectB.emplace_back(x, -x);
      }
      o.MemoLine(Memo::Params, "first handover");
      o.PointAt(a, -1, -1);
      expectA.emplace_back(-1, -1);
      o.MemoLine(Memo::Params, "second handover");
      ObserverBatch taken = o.Take();
      QCOMPARE(points(taken, "a"), expectA);
      QCOMPARE(points(taken, "b"), expectB);
      o.Recycle(std::move(taken));
    }
    o.EndWork();
    QVERIFY(o.Take().series.empty());
    // Off the worker, keyed points go straight in.
    const int keys[] = {b};
    const double ys[] = {5};
    o.PointsAt(keys, 4, ys);
    QCOMPARE(points(o.Take(), "b"), std::vector<QPointF>{QPointF(4, 5)});
  }

  // The worker's keyed points, a drawn step's several series at once and a
  // whole curve at once, are sorted into their series only when the window
  // takes them: a clear between them must still drop exactly what came
  // before it, and a key the observer never gave is dropped alone.
  void KeyedRecordsAndCurvesKeepTheirOrderAroundClears() {
    GuiObserver o;
    const int a = o.SeriesKey("c", "a"), b = o.SeriesKey("c", "b"), e = o.SeriesKey("d", "e");
    const auto points = [](const ObserverBatch& batch, const char* series) {
      for (const SeriesBatch& s : batch.series)
        if (s.series == series) return s.points;
      return std::vector<QPointF>{};
    };
    o.BeginWork();
    const int keys[] = {a, 99, b};
    const double ys[] = {1, 2, 3};
    o.PointsAt(keys, 0, ys);
    const double curve[] = {0, 10, 1, 11, 2, 12};
    o.CurveAt(e, curve);
    o.ClearSeries("c", "b");  // drops b's point, keeps a's and the curve
    o.PointsAt(keys, 1, ys);
    o.CurveAt(e, {curve, 2});
    o.ClearSeries("c", "");  // drops a's and b's points so far
    o.PointAt(b, 2, 4);
    o.EndWork();
    const ObserverBatch taken = o.Take();
    QCOMPARE(points(taken, "a"), std::vector<QPointF>{});
    QCOMPARE(points(taken, "b"), std::vector<QPointF>{QPointF(2, 4)});
    QCOMPARE(points(taken, "e"), (std::vector<QPointF>{{0, 10}, {1, 11}, {2, 12}, {0, 10}}));
    QVERIFY(o.Take().Empty());
  }

  void PauseHoldsTheWorkerAndStopReleasesIt() {
    GuiObserver o;
    std::atomic<int> steps{0};
    o.SetPaused(true);
    std::thread worker([&] {
      for (int i = 0; i < 1000; ++i) {
        o.Poll();
        ++steps;
      }
    });
    QTest::qWait(150);
    QCOMPARE(steps.load(), 0);  // waiting in its first Poll
    o.SetPaused(false);
    worker.join();
    QCOMPARE(steps.load(), 1000);

    o.SetPaused(true);
    steps = 0;
    std::thread stopped([&] {
      while (o.Poll()) ++steps;
    });
    o.RequestStop();
    stopped.join();
    QCOMPARE(steps.load(), 0);
    QVERIFY(o.StopRequested());
  }

  void ChartSegmentsAndHiddenCurves() {
    RunChart chart("ms", "mV");
    chart.AddSeries(" V ", Qt::blue);
    chart.Append(" V ", {QPointF(0, 1), QPointF(1, 2), QPointF(2, 3)});
    chart.Append(" V ", {QPointF(0, 5), QPointF(1, 6)});  // a second run overlaid
    chart.Refresh();
    QCOMPARE(chart.PointCount(" V "), 5);
    QCOMPARE(chart.ShownPointCount(" V "), 5);
    QCOMPARE(chart.chart()->series().size(), 2);  // two segments, no line back to t = 0
    const auto range = chart.AxisRange("left");
    QVERIFY(range.first <= 1 && range.second >= 6);

    std::vector<QPointF> many;
    for (int i = 0; i < 50000; ++i) many.emplace_back(2 + i * 1e-3, std::sin(i * 1e-3));
    chart.Append(" V ", many);
    chart.Refresh();
    QVERIFY(chart.ShownPointCount(" V ") <= 2 + 2002 + 2);
    chart.Clear(" V ");
    chart.Refresh();
    QCOMPARE(chart.PointCount(" V "), 0);
    QCOMPARE(chart.chart()->series().size(), 1);

    chart.SetAxis("left", -1000, 2000, "I, pA");
    chart.Append(" V ", {QPointF(0, 500)});
    chart.Refresh();
    QCOMPARE(chart.AxisRange("left"), qMakePair(-1000.0, 2000.0));  // fixed while the data fit
    chart.Append(" V ", {QPointF(1, 5000)});
    chart.Refresh();
    QCOMPARE(chart.AxisRange("left"), qMakePair(-1000.0, 5000.0));  // grown, not clipped
    QCOMPARE(chart.AxisTitle("left"), QString("I, pA"));
    chart.SetActive(" V ", false);
    QVERIFY(!chart.IsCurveVisible(" V "));
  }
};

int main(int argc, char** argv) { return RunUiTest<PartsTest>(argc, argv); }

#include "parts_test.moc"
