// One neuron's run: everything a trial changes. The state of either engine
// (the state record, the procedural currents and threshold-model state), the
// clock, the measurement registers and the random stream. A sweep gives every
// point its own NeuronRun; a Session keeps the state of its last run in its
// own members (NV, proc, meas, run.t ...), copied with RunOf / KeepRun.
#pragma once

#include <cstdint>

#include "core/neuron_state.h"
#include "core/procedural_state.h"
#include "core/random_stream.h"
#include "core/run_globals.h"

namespace hhlab {

struct NeuronRun {
  NeuronState NV;
  ProceduralState proc;
  Measurement meas;

  // Clock: t = iStep dt.
  double t = 0;   // s
  double dt = 0;  // s
  int32_t iStep = 0;

  // Values the stimulus and the comparison carry from step to step.
  double du_Reset = 0;  // mA/cm^2, reset or meander current added to the injected one
  double FC_accum = 0;  // firing-clamp accumulator
  double Vmod = 0;      // model value compared with the sample in the present step

  RandomStream random;
};

}  // namespace hhlab
