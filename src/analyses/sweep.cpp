#include "analyses/sweep.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace hhlab {

namespace {

uint64_t SplitMix64(uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

void ReportProgress(RunObserver& observer, const SweepTask& task, size_t consumed, size_t points) {
  observer.Progress(points > 0 ? static_cast<double>(consumed) / static_cast<double>(points) : 1.0, task.What());
}

// What the trials of a worker thread see of the observer: Stop only (the
// user's, or the sweep's own when it has failed). The observer's other calls
// belong to the thread that consumes the results.
class StopOnlyObserver : public RunObserver {
 public:
  StopOnlyObserver(const RunObserver& parent, const std::atomic<bool>& failed) : parent_(parent), failed_(failed) {}
  bool Poll() override { return !StopRequested(); }
  bool StopRequested() const override {
    return failed_.load(std::memory_order_relaxed) || parent_.StopRequested();
  }

 private:
  const RunObserver& parent_;
  const std::atomic<bool>& failed_;
};

// Where each point stands, shared by the workers and the consumer under one lock.
enum class PointState : unsigned char { Waiting, Done, Stopped };

}  // namespace

uint64_t PointSeed(uint64_t seed, uint64_t index) { return SplitMix64(SplitMix64(seed) ^ index); }

bool SweepWorker::RunPoints(size_t first, size_t count, uint64_t sweepSeed) {
  for (size_t i = first; i < first + count; ++i)
    if (!RunPoint(i, PointSeed(sweepSeed, i))) return false;
  return true;
}

namespace {

// Points a worker takes at its next turn: its batch, within the sweep.
size_t ShareOf(const SweepWorker& worker, size_t next, size_t n) {
  return std::min(std::max<size_t>(worker.Batch(), 1), n - next);
}

}  // namespace

int SweepThreads(int requested) {
  if (requested >= 1) return requested;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int>(cores) : 1;
}

std::unique_ptr<SweepExecutor> MakeSweepExecutor(int threads) {
  const int n = SweepThreads(threads);
  if (n == 1) return std::make_unique<SerialExecutor>();
  return std::make_unique<ThreadExecutor>(n);
}

size_t SerialExecutor::Run(SweepTask& task, RunObserver& observer) {
  const size_t n = task.Points();
  if (n == 0) return 0;
  std::unique_ptr<SweepWorker> worker = task.NewWorker(observer);
  size_t consumed = 0;
  while (consumed < n) {
    if (observer.StopRequested()) break;
    const size_t count = ShareOf(*worker, consumed, n);
    if (!worker->RunPoints(consumed, count, task.Seed())) break;
    // A stop asked for while a batch's results are consumed ends the sweep
    // at that point, as it does between single points.
    const size_t first = consumed;
    for (size_t i = first; i < first + count; ++i) {
      if (i > first && observer.StopRequested()) return consumed;
      task.Consume(i);
      ++consumed;
      ReportProgress(observer, task, consumed, n);
    }
  }
  return consumed;
}

ThreadExecutor::ThreadExecutor(int threads) : threads_(std::max(threads, 1)) {}

size_t ThreadExecutor::Run(SweepTask& task, RunObserver& observer) {
  const size_t n = task.Points();
  if (n == 0) return 0;
  const size_t nThreads = std::min(static_cast<size_t>(threads_), n);
  // Points may run this far ahead of the consumer: a paused or slow consumer
  // holds the workers after a few points, and at most this many results wait.
  // Points differ in cost (a silent trial ends at 0.1 s, a firing one runs
  // to t_end), so a narrow window idles a worker behind every slow point
  // that the consumer waits for.
  const size_t ahead = kPointsAheadPerThread * nThreads;

  std::mutex mutex;
  std::condition_variable progressed;  // a point ended, a result was consumed, or the sweep stops
  std::vector<PointState> state(n, PointState::Waiting);
  size_t next = 0, consumed = 0;
  bool stop = false;
  std::exception_ptr error;
  std::atomic<bool> failed{false};  // the trials in progress are abandoned
  StopOnlyObserver trialObserver(observer, failed);

  auto work = [&] {
    try {
      std::unique_ptr<SweepWorker> worker = task.NewWorker(trialObserver);
      // A worker that takes points in batches may run a batch further ahead.
      const size_t window = ahead + nThreads * (std::max<size_t>(worker->Batch(), 1) - 1);
      for (;;) {
        size_t i, count;
        {
          std::unique_lock lock(mutex);
          progressed.wait(lock, [&] { return stop || next >= n || next < consumed + window; });
          if (stop || next >= n) return;
          i = next;
          count = ShareOf(*worker, next, n);
          next += count;
        }
        const bool done = worker->RunPoints(i, count, task.Seed());
        std::lock_guard lock(mutex);
        for (size_t j = i; j < i + count; ++j) state[j] = done ? PointState::Done : PointState::Stopped;
        if (!done) stop = true;
        progressed.notify_all();
      }
    } catch (...) {
      std::lock_guard lock(mutex);
      if (!error) error = std::current_exception();
      failed = true;
      stop = true;
      progressed.notify_all();
    }
  };

  std::vector<std::thread> threads;
  threads.reserve(nThreads);
  for (size_t k = 0; k < nThreads; ++k) threads.emplace_back(work);

  // The consumer: results in order as they become available.
  auto haltWorkers = [&] {
    std::lock_guard lock(mutex);
    stop = true;
    progressed.notify_all();
  };
  try {
    std::unique_lock lock(mutex);
    while (consumed < n) {
      // A stop asked for while results were consumed (in the consumer's own
      // drawing, say) ends the sweep there, as in the serial executor, even
      // when the workers have finished later points already.
      if (observer.StopRequested()) {
        stop = true;
        progressed.notify_all();
        break;
      }
      if (state[consumed] == PointState::Done && !error) {
        const size_t i = consumed;
        lock.unlock();
        task.Consume(i);
        ReportProgress(observer, task, i + 1, n);
        lock.lock();
        consumed = i + 1;
        progressed.notify_all();
        continue;
      }
      if (state[consumed] == PointState::Stopped || error) break;
      if (stop && next <= consumed) break;  // the point the consumer waits for will never start
      progressed.wait_for(lock, std::chrono::milliseconds(20));
      lock.unlock();
      const bool goOn = observer.Poll();  // Pause holds here
      lock.lock();
      if (!goOn && !stop) {
        stop = true;
        progressed.notify_all();
      }
    }
  } catch (...) {
    failed = true;
    haltWorkers();
    for (std::thread& t : threads) t.join();
    throw;
  }
  haltWorkers();
  for (std::thread& t : threads) t.join();
  if (error) std::rethrow_exception(error);
  return consumed;
}

}  // namespace hhlab
