// The cost of drawing a run: RunClamp of a spiking squid-axon neuron (1 s,
// 20000 steps, and 10 s, 200000 steps; a point on the 16 main curves every
// n_Draw = 5 steps) next to the same run without a window. Each iteration
// runs, in turn and each after the same rest:
//   no window            RunClamp with no observer (the command line's case);
//   no window, thread    the same on a worker thread like the window's;
//   every gate, thread   the same advancing every channel (RunEveryGate);
//   observer only        the run reporting to a window observer that nobody
//                        draws from: the worker's cost of collecting points;
//   worker in window     a click on "RunClamp": the run on the window's worker
//                        thread while the window draws, until the last point
//                        is painted.
// The machines these run on are shared and noisy: wall times of one run vary
// by 5-15 % and by far more while other programs build. CPU times do not
// count the time a thread waits for a core, so the ratios that matter are of
// CPU times, medians of the per-iteration ratios of alternating variants:
//   worker_cpu_x    CPU time of the window's worker thread over that of the
//                   run on a worker thread without a window (what drawing
//                   costs the computation: collecting points, shared locks);
//   process_cpu_x   CPU time of the whole program, every thread, from the
//                   click until the picture is painted, over that of the run
//                   without a window (the computation and all its drawing);
//   drawing_cpu_x   CPU time of the window's worker thread over that of a
//                   run without a window that advances every gate, those of
//                   the channels of conductance 0 that the gate charts draw
//                   too (RunEveryGate): what drawing alone costs.
// The wall-time ratios (worker_x, picture_x) are kept beside them. The rest
// before each run matters for wall times: a run right after another one is
// 20-40 % faster than one after a pause (warm caches, a core already
// running); a click comes to a window at rest. All variants use the window's
// own session (the speed of a run depends on where its state lies in
// memory). Runs under the offscreen platform unless QT_QPA_PLATFORM says
// otherwise. With HHLAB_DRAW_GATES=hidden the gate charts' box is put away
// as each click has shown it: the run then leaves the gates of its channels
// of conductance 0 (slow Na, AHP) uncomputed, as a run without a window does.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "calmar_second.h"
#include "core/cpu_state.h"
#include "core/session_run.h"
#include "engine/object/factory.h"
#include "engine/procedural/prepare_run.h"
#include "runs/run_clamp.h"
#include "runs/run_plot.h"
#include "runs/trial.h"
#include "ui/computation.h"
#include "ui/gui_observer.h"
#include "ui/main_window.h"
#include "ui/run_chart.h"

namespace hhlab {
namespace {

constexpr int kRestMs = 60;

// A click on RunClamp, with the gate charts put away at once when asked.
void Click(ui::MainWindow& window) {
  window.Button("RunClamp")->click();
  if (qEnvironmentVariable("HHLAB_DRAW_GATES") == "hidden") window.Chart(chart::kGates1)->parentWidget()->hide();
}

// RunClamp's run without a window that advances every channel, those of
// conductance 0 too, as the window's gate charts need: what a run without a
// window computed before silent channels were left alone, and the yardstick
// that leaves in a drawn run only the cost of drawing.
void RunEveryGate(Session& s) {
  PrepareRun(s);
  const Model model = ModelOf(s);
  LoadNeuronTables(s, model.NP);
  const Protocol protocol = ProtocolOf(s);
  NeuronRun run = RunOf(s);
  TrialRequest request;
  request.onlyWhatIsRead = false;
  benchmark::DoNotOptimize(RunTrial(model, protocol, *s.SharedInputs(), run, request, s.observer(), nullptr).RmsDev);
}

// A computation on a worker thread like the window's, until its end is
// delivered.
template <class F>
void OnWorker(ui::Computation& worker, const char* name, F&& f) {
  worker.Start(name, std::forward<F>(f));
  worker.Wait();
  while (worker.Busy()) QApplication::processEvents();
}

// The same run as the run benchmark: Calmar in current clamp, 546 pA for the
// whole run, no sample, drawing every 5 steps; the window keeps its observer.
void ResetToCalmarRun(Session& s, double t_end) {
  RunObserver* observer = &s.observer();
  s = Session();
  bench::MakeCalmarSecond(s);
  s.SetTEnd(t_end);
  s.SetObserver(observer);
}

// A window at rest: its thread handles the pending events (the charts'
// deferred repaints of the previous run) and sleeps until the next click.
void Rest() {
  QEventLoop rest;
  QTimer::singleShot(kRestMs, &rest, &QEventLoop::quit);
  rest.exec();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

long MinorFaults() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return r.ru_minflt;
}

// CPU time of every thread of the program so far, ms.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Wall time of f, ms.
template <class F>
double TimeMs(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_DrawingCost(benchmark::State& state, ui::MainWindow* window, double t_end) {
  Session& s = window->session();
  ResetToCalmarRun(s, t_end);
  RunObserver* windowObserver = &s.observer();
  ui::GuiObserver collector;
  ui::Computation workerThread;
  std::vector<double> bareThread, bare, observed, worker, picture, observedRatio, workerRatio, pictureRatio;
  std::vector<double> threadCpu, processCpu, workerCpu, windowCpu, workerCpuRatio, processCpuRatio;
  std::vector<double> everyGateCpu, drawingCpuRatio;
  long observedFaults = 0;

  for (auto _ : state) {
    Rest();
    s.SetObserver(nullptr);
    ClearUpperVectorState();  // as the window's worker thread does
    bare.push_back(TimeMs([&] { benchmark::DoNotOptimize(RunClamp(s)); }));

    Rest();
    const double cpuBefore = ProcessCpuMs();
    OnWorker(workerThread, "RunClamp", [&] { RunClamp(s); });
    processCpu.push_back(ProcessCpuMs() - cpuBefore);
    bareThread.push_back(workerThread.LastDuration() * 1e3);
    threadCpu.push_back(workerThread.LastCpuDuration() * 1e3);

    Rest();
    OnWorker(workerThread, "RunEveryGate", [&] { RunEveryGate(s); });
    everyGateCpu.push_back(workerThread.LastCpuDuration() * 1e3);

    Rest();
    s.SetObserver(&collector);
    ClearUpperVectorState();
    const long faults = MinorFaults();
    observed.push_back(TimeMs([&] {
      collector.BeginWork();  // as the window's worker thread does
      benchmark::DoNotOptimize(RunClamp(s));
      collector.EndWork();
    }));
    observedFaults += MinorFaults() - faults;
    collector.Recycle(collector.Take());  // as the window does after drawing
    s.SetObserver(windowObserver);

    Rest();
    const double windowBefore = ProcessCpuMs();
    picture.push_back(TimeMs([&] {
      QEventLoop loop;
      QObject::connect(window, &ui::MainWindow::ComputationFinished, &loop, &QEventLoop::quit);
      Click(*window);
      loop.exec();                    // every point is handed to the charts
      window->repaint();              // and painted,
      QApplication::processEvents();  // with the charts' own pending updates
    }));
    windowCpu.push_back(ProcessCpuMs() - windowBefore);
    worker.push_back(window->LastComputationTime() * 1e3);
    workerCpu.push_back(window->LastComputationCpuTime() * 1e3);
    state.SetIterationTime(worker.back() * 1e-3);

    observedRatio.push_back(observed.back() / bare.back());
    workerRatio.push_back(worker.back() / bare.back());
    pictureRatio.push_back(picture.back() / bare.back());
    workerCpuRatio.push_back(workerCpu.back() / threadCpu.back());
    processCpuRatio.push_back(windowCpu.back() / processCpu.back());
    drawingCpuRatio.push_back(workerCpu.back() / everyGateCpu.back());
  }
  if (!window->LastError().isEmpty()) state.SkipWithError(window->LastError().toStdString().c_str());
  state.counters["no_window_ms"] = Median(bare);
  state.counters["thread_ms"] = Median(bareThread);
  state.counters["observer_ms"] = Median(observed);
  state.counters["picture_ms"] = Median(picture);
  state.counters["observer_x"] = Median(observedRatio);
  state.counters["worker_x"] = Median(workerRatio);
  state.counters["picture_x"] = Median(pictureRatio);
  state.counters["no_window_cpu_ms"] = Median(threadCpu);
  state.counters["window_cpu_ms"] = Median(windowCpu);
  state.counters["worker_cpu_x"] = Median(workerCpuRatio);
  state.counters["process_cpu_x"] = Median(processCpuRatio);
  state.counters["every_gate_cpu_ms"] = Median(everyGateCpu);
  state.counters["drawing_cpu_x"] = Median(drawingCpuRatio);
  state.counters["observer_faults"] = static_cast<double>(observedFaults) / static_cast<double>(bare.size());
}

// One variant alone, `runs` times, for an instruction count under callgrind
// (bench/gui/draw_cost_callgrind.sh): "bare", the run on a worker thread
// without a window, or "window", a click on RunClamp until the picture is
// painted, or "every-gate", the run without a window advancing every
// channel (RunEveryGate). Instruction counts do not depend on the load of the
// machine.
int RunVariant(ui::MainWindow& window, const QString& variant, double t_end, int runs) {
  Session& s = window.session();
  ResetToCalmarRun(s, t_end);
  RunObserver* windowObserver = &s.observer();
  ui::Computation workerThread;
  for (int i = 0; i < runs; ++i) {
    if (variant == "every-gate" || variant == "bare") {
      s.SetObserver(nullptr);
      if (variant == "every-gate")
        OnWorker(workerThread, "RunEveryGate", [&] { RunEveryGate(s); });
      else
        OnWorker(workerThread, "RunClamp", [&] { RunClamp(s); });
      s.SetObserver(windowObserver);
    } else {
      QEventLoop loop;
      QObject::connect(&window, &ui::MainWindow::ComputationFinished, &loop, &QEventLoop::quit);
      Click(window);
      loop.exec();
      window.repaint();
      QApplication::processEvents();
    }
  }
  return window.LastError().isEmpty() ? 0 : 1;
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

  const QString variant = qEnvironmentVariable("HHLAB_DRAW_VARIANT");
  if (!variant.isEmpty()) {
    const double t_end = qEnvironmentVariableIsEmpty("HHLAB_DRAW_T_END") ? 1.0 : qEnvironmentVariable("HHLAB_DRAW_T_END").toDouble();
    const int runs = qEnvironmentVariableIsEmpty("HHLAB_DRAW_RUNS") ? 3 : qEnvironmentVariableIntValue("HHLAB_DRAW_RUNS");
    return RunVariant(window, variant, t_end, runs);
  }

  for (double t_end : {1.0, 10.0}) {
    const std::string name = "RunClamp " + std::to_string(static_cast<int>(t_end)) + " s, worker in window";
    benchmark::RegisterBenchmark(name.c_str(), BM_DrawingCost, &window, t_end)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(30);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
