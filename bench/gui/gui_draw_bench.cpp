// The cost of drawing a run: RunClamp of 1 s of a spiking squid-axon neuron
// (20000 steps, a point on the 16 main curves every n_Draw = 5 steps) next
// to the same run without a window. Figures, all wall time per run:
//   no window            RunClamp with no observer (the command line's case);
//   observer, not drawn  the run reporting to the window's observer with
//                        nobody drawing: the worker's cost of collecting;
//   worker in window     the run on the window's worker thread while the
//                        window draws (the computation's own slowdown);
//   click to picture     from the click on "RunClamp" until the last point
//                        is painted.
// All variants use the window's own session (the speed of a run depends on
// where its state lies in memory). Runs under the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/cpu_state.h"
#include "runs/run_clamp.h"
#include "calmar_second.h"
#include "timing_reporter.h"
#include "ui/gui_observer.h"
#include "ui/main_window.h"

namespace hhlab {
namespace {

// The same run as the run benchmark: Calmar in current clamp, 546 pA for the
// whole second, no sample, drawing every 5 steps; the window keeps its observer.
void ResetToCalmarSecond(Session& s) {
  RunObserver* observer = &s.observer();
  s = Session();
  bench::MakeCalmarSecond(s);
  s.SetObserver(observer);
}

void BM_NoWindow(benchmark::State& state, ui::MainWindow* window) {
  Session& s = window->session();
  ResetToCalmarSecond(s);
  s.SetObserver(nullptr);
  for (auto _ : state) {
    ClearUpperVectorState();  // as the window's worker thread does
    benchmark::DoNotOptimize(RunClamp(s));
  }
  state.counters["draws"] = 1 + s.run.NSteps / s.run.n_Draw;
  s.SetObserver(&window->observer());
}

void BM_ObserverOnly(benchmark::State& state, ui::MainWindow* window) {
  ui::GuiObserver observer;
  Session& s = window->session();
  ResetToCalmarSecond(s);
  s.SetObserver(&observer);
  for (auto _ : state) {
    ClearUpperVectorState();
    observer.BeginWork();  // as the window's worker thread does
    benchmark::DoNotOptimize(RunClamp(s));
    observer.EndWork();
    state.PauseTiming();
    observer.Take();
    state.ResumeTiming();
  }
  s.SetObserver(&window->observer());
}

// One click on "RunClamp", until the last point is painted. With
// `workerTime` the iteration's time is the run on the worker thread alone.
void BM_InWindow(benchmark::State& state, ui::MainWindow* window, bool workerTime) {
  ResetToCalmarSecond(window->session());
  QPushButton* run = window->Button("RunClamp");
  for (auto _ : state) {
    // A user clicks on a window at rest: the charts' deferred repaints of the
    // previous run are done before this one starts.
    state.PauseTiming();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 60) QApplication::processEvents(QEventLoop::AllEvents, 10);
    state.ResumeTiming();
    QEventLoop loop;
    QObject::connect(window, &ui::MainWindow::ComputationFinished, &loop, &QEventLoop::quit);
    run->click();
    loop.exec();                    // every point is handed to the charts
    window->repaint();              // and painted,
    QApplication::processEvents();  // with the charts' own pending updates
    if (workerTime) state.SetIterationTime(window->LastComputationTime());
  }
  if (!window->LastError().isEmpty()) state.SkipWithError(window->LastError().toStdString().c_str());
}

}  // namespace
}  // namespace hhlab

int main(int argc, char** argv) {
  using namespace hhlab;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ui::MainWindow window(QString::fromStdString(std::filesystem::temp_directory_path().string()));
  window.resize(1400, 860);
  window.show();
  QApplication::processEvents();

  const std::string kBare = "RunClamp 1s/no window";
  const std::string kObserved = "RunClamp 1s/observer, not drawn";
  const std::string kWorker = "RunClamp 1s/worker in window";
  const std::string kPicture = "RunClamp 1s/click to picture";
  benchmark::RegisterBenchmark(kBare.c_str(), BM_NoWindow, &window)->Unit(benchmark::kMillisecond)->UseRealTime();
  benchmark::RegisterBenchmark(kObserved.c_str(), BM_ObserverOnly, &window)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark(kWorker.c_str(), BM_InWindow, &window, true)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(30);
  benchmark::RegisterBenchmark(kPicture.c_str(), BM_InWindow, &window, false)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(30);
  benchmark::Initialize(&argc, argv);
  bench::TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // With --benchmark_repetitions the medians stand for the benchmarks.
  const auto time = [&](const std::string& name, const char* kind) {
    const std::string key = name + kind;
    return reporter.Time(key + "_median").value_or(reporter.Time(key).value_or(0));
  };
  const double bare = time(kBare, "/real_time"), observed = time(kObserved, "/real_time");
  // Benchmarks with a fixed iteration count carry it in their names.
  const double worker = time(kWorker + "/iterations:30", "/manual_time"),
               picture = time(kPicture + "/iterations:30", "/real_time");
  if (bare > 0) {
    std::printf("\n1 s Calmar run, wall time per run: no window %.2f ms, observer only %.2f ms, "
                "worker in window %.2f ms, click to picture %.2f ms\n",
                bare, observed, worker, picture);
    std::printf("ratios to no window: observer only %.2f, worker in window %.2f, click to picture %.2f\n",
                observed / bare, worker / bare, picture / bare);
  }
  benchmark::Shutdown();
  return 0;
}
