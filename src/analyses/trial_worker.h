// The state a sweep's worker runs its trials on. Today that is a copy of the
// front-end Session, made once per worker (never per point) and put back to
// the sweep's starting values before every point, so that a point's result
// depends only on those values, its own parameters and its random stream.
// Everything a trial needs of its worker goes through these two functions.
#pragma once

#include <cstdint>
#include <memory>

#include "core/observer.h"
#include "core/session.h"

namespace hhlab {

// A worker's session: a copy of `pristine` whose trials report to
// `trialObserver` (Poll and Stop only are used).
std::unique_ptr<Session> PrepareTrialWorker(const Session& pristine, RunObserver& trialObserver);

// Before each point: every record a trial reads or changes (parameters,
// state, run values, measurement, procedural and threshold state, settings)
// back to `pristine`'s values, and the random stream seeded with pointSeed.
// The samples, logs and fit state are left alone: trials only read them.
// Assignments into the records the worker already holds: nothing is
// allocated.
void ResetTrialWorker(Session& worker, const Session& pristine, uint64_t pointSeed);

}  // namespace hhlab
