// A sweep of trials on the session's configuration: each point is one trial
// on a worker state reset to the session's values (trial_worker.h), its
// result a Row kept by point index and handed to the consumer in order.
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
#include "core/session.h"

namespace hhlab {

// How a sweep runs.
struct SweepOptions {
  int threads = 0;  // 0: every core; 1: serially on the calling thread
};

template <class Row>
class TrialSweep final : public SweepTask {
 public:
  // Runs point i on a reset worker; false when stopped before the end.
  using Trial = std::function<bool(Session& worker, size_t i, Row& row)>;
  using Consumer = std::function<void(size_t i, const Row& row)>;

  TrialSweep(const Session& pristine, size_t points, uint64_t seed, std::string what, Trial trial, Consumer consume)
      : pristine_(pristine), seed_(seed), what_(std::move(what)), trial_(std::move(trial)),
        consume_(std::move(consume)), rows_(points) {}

  size_t Points() const override { return rows_.size(); }
  uint64_t Seed() const override { return seed_; }
  std::string What() const override { return what_; }
  std::unique_ptr<SweepWorker> NewWorker(RunObserver& trialObserver) override {
    return std::make_unique<Worker>(*this, PrepareTrialWorker(pristine_, trialObserver));
  }
  void Consume(size_t i) override { consume_(i, rows_[i]); }

  // Rows by point; those of the points consumed are final.
  const std::vector<Row>& rows() const { return rows_; }

 private:
  class Worker final : public SweepWorker {
   public:
    Worker(TrialSweep& sweep, std::unique_ptr<Session> session) : sweep_(sweep), session_(std::move(session)) {}
    bool RunPoint(size_t i, uint64_t pointSeed) override {
      ResetTrialWorker(*session_, sweep_.pristine_, pointSeed);
      return sweep_.trial_(*session_, i, sweep_.rows_[i]);
    }

   private:
    TrialSweep& sweep_;
    std::unique_ptr<Session> session_;
  };

  const Session& pristine_;
  uint64_t seed_;
  std::string what_;
  Trial trial_;
  Consumer consume_;
  std::vector<Row> rows_;  // each written by the one worker that runs its point
};

}  // namespace hhlab
