// The sweep executor: results in point order whatever the thread count, one
// worker state per thread, Stop keeps a prefix, an error ends the sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <functional>
#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "analyses/sweep.h"
#include "core/error.h"

namespace hhlab {
namespace {

// Point i's result: a few numbers of its own random stream, made slow or
// failing on request.
class StreamTask : public SweepTask {
 public:
  explicit StreamTask(size_t n) : results(n) {}

  size_t Points() const override { return results.size(); }
  uint64_t Seed() const override { return 42; }
  std::string What() const override { return "test"; }
  std::unique_ptr<SweepWorker> NewWorker(RunObserver& trialObserver) override {
    ++workers;
    return std::make_unique<Worker>(*this, trialObserver);
  }
  void Consume(size_t i) override {
    consumedOn.insert(std::this_thread::get_id());
    order.push_back(i);
    consumedValues.push_back(results[i]);
    if (onConsume) onConsume(i);
  }

  std::vector<double> results;
  std::vector<size_t> order;
  std::vector<double> consumedValues;
  std::set<std::thread::id> consumedOn;
  std::atomic<int> workers{0};
  std::atomic<int> running{0}, mostRunning{0};
  std::atomic<size_t> completed{0};
  size_t batch = 1;  // points a worker takes at once
  std::mutex sharesMutex;
  std::vector<std::pair<size_t, size_t>> shares;  // (first, count) of every RunPoints
  size_t slowPoint = SIZE_MAX, failingPoint = SIZE_MAX;
  size_t pollingPoint = SIZE_MAX;       // polls its observer until told to stop (10 s at most)
  std::atomic<bool> pollingRanOut{false};
  std::function<void(size_t)> onConsume;

 private:
  class Worker : public SweepWorker {
   public:
    Worker(StreamTask& t, RunObserver& observer) : t_(t), observer_(observer) {}
    size_t Batch() const override { return t_.batch; }
    bool RunPoints(size_t first, size_t count, uint64_t sweepSeed) override {
      {
        std::lock_guard lock(t_.sharesMutex);
        t_.shares.emplace_back(first, count);
      }
      return SweepWorker::RunPoints(first, count, sweepSeed);
    }
    bool RunPoint(size_t i, uint64_t seed) override {
      if (i == t_.pollingPoint) {
        for (int k = 0; k < 10000; ++k) {
          if (!observer_.Poll()) return false;
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        t_.pollingRanOut = true;
      }
      const int now = ++t_.running;
      int seen = t_.mostRunning.load();
      while (now > seen && !t_.mostRunning.compare_exchange_weak(seen, now)) {}
      if (i == t_.slowPoint) std::this_thread::sleep_for(std::chrono::milliseconds(60));
      if (i == t_.failingPoint) {
        --t_.running;
        throw InputError("point " + std::to_string(i) + " cannot run");
      }
      std::mt19937_64 rng(seed);
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += static_cast<double>(rng() >> 11);
      t_.results[i] = sum;
      ++t_.completed;
      --t_.running;
      return true;
    }

   private:
    StreamTask& t_;
    RunObserver& observer_;
  };
};

// Records progress; asks to stop once `stopAfter` progress reports arrived.
class StopAfter : public RunObserver {
 public:
  explicit StopAfter(size_t n) : stopAfter(n) {}
  void Progress(double fraction, std::string_view) override {
    fractions.push_back(fraction);
    if (fractions.size() >= stopAfter) stop = true;
  }
  bool Poll() override { return !stop; }
  bool StopRequested() const override { return stop; }
  size_t stopAfter;
  std::vector<double> fractions;
  std::atomic<bool> stop{false};
};

TEST(PointSeed, DependsOnSeedAndIndexAndSpreadsNeighbours) {
  EXPECT_EQ(PointSeed(1, 5), PointSeed(1, 5));
  std::set<uint64_t> seen;
  for (uint64_t seed = 0; seed < 4; ++seed)
    for (uint64_t i = 0; i < 256; ++i) seen.insert(PointSeed(seed, i));
  EXPECT_EQ(seen.size(), 4u * 256u);
  // Neighbouring indices differ in about half their bits.
  int bits = 0;
  for (uint64_t i = 0; i < 64; ++i) bits += std::popcount(PointSeed(9, i) ^ PointSeed(9, i + 1));
  EXPECT_NEAR(bits / 64.0, 32, 4);
}

TEST(SweepExecutor, SameResultsInPointOrderOnAnyNumberOfThreads) {
  StreamTask serial(37);
  StopAfter observer(SIZE_MAX);
  ASSERT_EQ(SerialExecutor().Run(serial, observer), 37u);
  EXPECT_EQ(serial.workers.load(), 1);
  for (size_t i = 0; i < serial.order.size(); ++i) EXPECT_EQ(serial.order[i], i);
  ASSERT_EQ(observer.fractions.size(), 37u);
  EXPECT_DOUBLE_EQ(observer.fractions.back(), 1.0);

  for (int threads : {2, 3, 8, 64}) {
    StreamTask task(37);
    task.slowPoint = 3;  // later points finish first; they still wait their turn
    StopAfter obs(SIZE_MAX);
    EXPECT_EQ(ThreadExecutor(threads).Run(task, obs), 37u) << threads;
    EXPECT_EQ(task.order, serial.order) << threads;
    EXPECT_EQ(task.consumedValues, serial.consumedValues) << threads;
    // One worker state per thread, never one per point; results consumed on the caller's thread.
    EXPECT_EQ(task.workers.load(), std::min(threads, 37)) << threads;
    EXPECT_EQ(task.consumedOn, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_TRUE(std::is_sorted(obs.fractions.begin(), obs.fractions.end()));
    EXPECT_DOUBLE_EQ(obs.fractions.back(), 1.0);
  }
}

TEST(SweepExecutor, BatchedWorkersTakeConsecutiveSharesAndKeepPointOrderAndStreams) {
  StreamTask serial(37);
  StopAfter observer(SIZE_MAX);
  ASSERT_EQ(SerialExecutor().Run(serial, observer), 37u);
  for (int threads : {1, 2, 3}) {
    StreamTask task(37);
    task.batch = 5;
    task.slowPoint = 3;
    StopAfter obs(SIZE_MAX);
    EXPECT_EQ(MakeSweepExecutor(threads)->Run(task, obs), 37u) << threads;
    EXPECT_EQ(task.order, serial.order) << threads;
    EXPECT_EQ(task.consumedValues, serial.consumedValues) << threads;
    ASSERT_EQ(obs.fractions.size(), 37u) << "progress after every point, not every share";
    // The shares tile the sweep: 5 points each, the last one what remains.
    std::sort(task.shares.begin(), task.shares.end());
    size_t next = 0;
    for (const auto& [first, count] : task.shares) {
      EXPECT_EQ(first, next) << threads;
      EXPECT_EQ(count, std::min<size_t>(5, 37 - first)) << threads;
      next = first + count;
    }
    EXPECT_EQ(next, 37u) << threads;
  }
  // A stop asked for in the middle of a share's results ends the sweep there.
  StreamTask task(37);
  task.batch = 5;
  StopAfter stop(7);
  EXPECT_EQ(SerialExecutor().Run(task, stop), 7u);
}

TEST(SweepExecutor, WorkersStayOnlyAFewPointsAheadOfTheConsumer) {
  StreamTask task(200);
  StopAfter observer(SIZE_MAX);
  // A slow consumer: the workers may not run away with the whole sweep.
  std::atomic<size_t> furthestAhead{0};
  task.onConsume = [&](size_t i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    furthestAhead = std::max(furthestAhead.load(), task.completed.load() - (i + 1));
  };
  ThreadExecutor(2).Run(task, observer);
  EXPECT_LE(furthestAhead.load(), 2 * kPointsAheadPerThread);
}

TEST(SweepExecutor, StopKeepsAnInOrderPrefix) {
  for (int threads : {1, 2, 4}) {
    StreamTask task(500);  // more than the points that may run ahead of the consumer
    StopAfter observer(7);
    const size_t done = threads == 1 ? SerialExecutor().Run(task, observer) : ThreadExecutor(threads).Run(task, observer);
    EXPECT_GE(done, 7u) << threads;
    EXPECT_LT(done, 500u) << threads;
    ASSERT_EQ(task.order.size(), done);
    for (size_t i = 0; i < done; ++i) EXPECT_EQ(task.order[i], i);
  }
}

TEST(SweepExecutor, AnErrorEndsTheSweepAfterTheEarlierPoints) {
  for (int threads : {1, 2, 4}) {
    StreamTask task(30);
    task.failingPoint = 11;
    StopAfter observer(SIZE_MAX);
    std::unique_ptr<SweepExecutor> ex = MakeSweepExecutor(threads);
    EXPECT_THROW(ex->Run(task, observer), Error) << threads;
    EXPECT_LE(task.order.size(), 11u);
    for (size_t i = 0; i < task.order.size(); ++i) EXPECT_EQ(task.order[i], i);
  }
  // The trials still running when a point fails are abandoned, not waited for.
  {
    StreamTask task(4);
    task.pollingPoint = 0;
    task.failingPoint = 1;
    StopAfter observer(SIZE_MAX);
    EXPECT_THROW(ThreadExecutor(2).Run(task, observer), Error);
    EXPECT_FALSE(task.pollingRanOut.load());
  }
  // A consumer that fails (a full disk) ends it too, without leaving a thread behind.
  StreamTask task(30);
  task.onConsume = [](size_t i) {
    if (i == 4) throw IOError("disk full");
  };
  StopAfter observer(SIZE_MAX);
  EXPECT_THROW(ThreadExecutor(3).Run(task, observer), Error);
  EXPECT_EQ(task.order.size(), 5u);
}

TEST(SweepExecutor, NoPointsNoWorkers) {
  StreamTask task(0);
  StopAfter observer(SIZE_MAX);
  EXPECT_EQ(ThreadExecutor(4).Run(task, observer), 0u);
  EXPECT_EQ(SerialExecutor().Run(task, observer), 0u);
  EXPECT_EQ(task.workers.load(), 0);
  EXPECT_GE(SweepThreads(0), 1);
  EXPECT_EQ(SweepThreads(3), 3);
}

}  // namespace
}  // namespace hhlab
