// What a sweep's trials run on. The session is read once, on the calling
// thread, into a TrialStart: the model with its derived parameters, the
// protocol, the shared inputs and the neuron prepared at rest. Every point
// then copies the protocol and the prepared run (a few KB) into a TrialPoint
// of its worker and seeds the run's stream from its own point seed, so that a
// point's result depends only on the start, its own stimulus and that stream,
// never on the points a worker ran before. No session is copied.
#pragma once

#include <cstdint>
#include <memory>

#include "core/inputs.h"
#include "core/model.h"
#include "core/neuron_run.h"
#include "core/observer.h"
#include "core/protocol.h"
#include "core/session.h"

namespace hhlab {

struct TrialStart {
  Model model;  // NP with the derived leak parameters of the rest solution
  Protocol protocol;
  std::shared_ptr<const Inputs> inputs;  // the session's, with the threshold table the model reads
  NeuronRun run;                         // at rest, registers cleared, clock at 0
};

// Prepares the start of a sweep's trials from the session, which is left as
// it was. Refuses a record that cannot run and an unreadable threshold table
// (Error) like a run does.
TrialStart PrepareTrialStart(const Session& s);

// One point's trial on a worker: its own protocol and run, read-only model
// and inputs, and the worker's observer (Poll and Stop only).
struct TrialPoint {
  const Model& model;
  Protocol protocol;
  const Inputs& inputs;
  NeuronRun run;
  RunObserver& observer;

  TrialPoint(const TrialStart& start, RunObserver& trialObserver)
      : model(start.model), protocol(start.protocol), inputs(*start.inputs), run(start.run),
        observer(trialObserver) {}

  // Back to the start, the stream seeded with pointSeed. Assignments into
  // what the point already holds.
  void Reset(const TrialStart& start, uint64_t pointSeed) {
    protocol = start.protocol;
    run = start.run;
    run.random.Seed(pointSeed);
  }
};

}  // namespace hhlab
