#include "analyses/trial_worker.h"

namespace hhlab {

std::unique_ptr<Session> PrepareTrialWorker(const Session& pristine, RunObserver& trialObserver) {
  auto worker = std::make_unique<Session>(pristine);
  worker->SetObserver(&trialObserver);
  return worker;
}

void ResetTrialWorker(Session& worker, const Session& pristine, uint64_t pointSeed) {
  worker.NP = pristine.NP;
  worker.NV = pristine.NV;
  worker.run = pristine.run;
  worker.meas = pristine.meas;
  worker.proc = pristine.proc;
  worker.dispatch = pristine.dispatch;
  worker.settings = pristine.settings;
  worker.Seed(pointSeed);
}

}  // namespace hhlab
