// The sweep executor: many independent trials ("points"), each on its own
// random stream, their results handed on in point order.
//
// An analysis describes a sweep as a SweepTask: how many points, how to make
// the state one worker runs its points on, how to run point i there, and what
// to do with the result of point i (write its line, draw its point). An
// executor decides where the points run: serially on the calling thread, on
// N threads, later on the processes of a cluster. The analysis never sees
// which; the result of a point depends only on the task and the point's
// index, so the output is the same whatever the executor.
//
// Result i is consumed on the thread that called Run as soon as point i and
// every earlier point are done, so files and plots grow in order while later
// points still run. Progress goes to the observer after each consumed point.
// Pause and Stop come from the observer: Stop ends the trials in progress
// early (they are not consumed), no new point starts, and Run returns the
// number of points consumed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/observer.h"

namespace hhlab {

// Seed of point `index`'s random stream: splitmix64 of the sweep seed and the
// index, so that neighbouring points (and neighbouring seeds) get unrelated
// streams.
uint64_t PointSeed(uint64_t seed, uint64_t index);

// The state one worker runs its points on. Made once per worker and used for
// one point at a time, on the worker's own thread.
class SweepWorker {
 public:
  virtual ~SweepWorker() = default;
  // Runs point i with the random stream seeded by pointSeed and keeps its
  // result where the task's Consume finds it. False when the point ended
  // early because a stop was requested (its result is then not consumed).
  // May throw the project's Error; the sweep then ends with that error.
  virtual bool RunPoint(size_t i, uint64_t pointSeed) = 0;
  // How many consecutive points the worker takes at once: a worker that
  // steps several trials side by side (in the lanes of the vector unit) asks
  // for more than one.
  virtual size_t Batch() const { return 1; }
  // Runs points first to first + count - 1 (count <= Batch()) and keeps
  // their results; false when a stop ended them early (none of them is then
  // consumed). By default one RunPoint after the other.
  virtual bool RunPoints(size_t first, size_t count, uint64_t sweepSeed);
};

class SweepTask {
 public:
  virtual ~SweepTask() = default;
  virtual size_t Points() const = 0;
  virtual uint64_t Seed() const = 0;
  // What the progress reports call the work.
  virtual std::string What() const = 0;
  // A worker's state; its trials poll `trialObserver` once per step (which
  // may be another thread's observer reduced to Stop). Called on the thread
  // that will run the worker's points.
  virtual std::unique_ptr<SweepWorker> NewWorker(RunObserver& trialObserver) = 0;
  // The result of point i, in point order, on the thread that called Run.
  virtual void Consume(size_t i) = 0;
};

class SweepExecutor {
 public:
  virtual ~SweepExecutor() = default;
  // Runs the task's points; returns the number of points consumed (all of
  // them unless a stop was requested). An Error of a point or of Consume
  // ends the sweep: the points in progress are abandoned and the error is
  // rethrown here once every worker has ended.
  virtual size_t Run(SweepTask& task, RunObserver& observer) = 0;
};

// All points on the calling thread, one worker; the trials poll `observer` itself.
class SerialExecutor : public SweepExecutor {
 public:
  size_t Run(SweepTask& task, RunObserver& observer) override;
};

// Points on `threads` worker threads (at most one per point), each with its
// own worker state; the calling thread consumes results and polls the
// observer about every 20 ms, so Pause holds the consumer and, a few points
// later, the workers. The workers' trials see only Stop, through the
// observer's StopRequested(), which must therefore be safe to call from any
// thread.
// How many points each worker thread may run ahead of the point the
// consumer waits for.
inline constexpr size_t kPointsAheadPerThread = 16;

class ThreadExecutor : public SweepExecutor {
 public:
  explicit ThreadExecutor(int threads);
  size_t Run(SweepTask& task, RunObserver& observer) override;

 private:
  int threads_;
};

// Threads to use for `requested`: itself when >= 1, else every core.
int SweepThreads(int requested);

// The serial executor for one thread, the thread executor for more.
std::unique_ptr<SweepExecutor> MakeSweepExecutor(int threads);

}  // namespace hhlab
