// A sweep of trials from one prepared start: each point is one trial on its
// worker's TrialPoint, reset to the start and seeded from the point's seed
// (trial_worker.h); its result is a Row kept by point index and handed to the
// consumer in order.
// An analysis supplies the trial ("run point i") and the consumer ("consume
// result i"); the executor decides where the points run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analyses/sweep.h"
#include "analyses/trial_worker.h"

namespace hhlab {

// How a sweep runs.
struct SweepOptions {
  int threads = 0;  // 0: every core; 1: serially on the calling thread
};

template <class Row>
class TrialSweep final : public SweepTask {
 public:
  // Runs point i on a reset point; false when stopped before the end.
  using Trial = std::function<bool(TrialPoint& point, size_t i, Row& row)>;
  using Consumer = std::function<void(size_t i, const Row& row)>;

  TrialSweep(const TrialStart& start, size_t points, uint64_t seed, std::string what, Trial trial, Consumer consume)
      : start_(start), seed_(seed), what_(std::move(what)), trial_(std::move(trial)),
        consume_(std::move(consume)), rows_(points) {}

  size_t Points() const override { return rows_.size(); }
  uint64_t Seed() const override { return seed_; }
  std::string What() const override { return what_; }
  std::unique_ptr<SweepWorker> NewWorker(RunObserver& trialObserver) override {
    return std::make_unique<Worker>(*this, trialObserver);
  }
  void Consume(size_t i) override { consume_(i, rows_[i]); }

  // Rows by point; those of the points consumed are final.
  const std::vector<Row>& rows() const { return rows_; }

 private:
  class Worker final : public SweepWorker {
   public:
    Worker(TrialSweep& sweep, RunObserver& trialObserver) : sweep_(sweep), point_(sweep.start_, trialObserver) {}
    bool RunPoint(size_t i, uint64_t pointSeed) override {
      point_.Reset(sweep_.start_, pointSeed);
      return sweep_.trial_(point_, i, sweep_.rows_[i]);
    }

   private:
    TrialSweep& sweep_;
    TrialPoint point_;
  };

  const TrialStart& start_;
  uint64_t seed_;
  std::string what_;
  Trial trial_;
  Consumer consume_;
  std::vector<Row> rows_;  // each written by the one worker that runs its point
};

}  // namespace hhlab
