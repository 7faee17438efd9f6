// Sessions prepared for tests: a model family with its full preset and the
// default time step.
#pragma once

#include <memory>
#include <string>

#include "core/session.h"
#include "engine/object/neuron.h"

namespace hhlab::test {

// A session started in `workDir` (its files go there) with the example
// parameter file examples/<name> loaded.
std::unique_ptr<Session> ExampleSession(const std::string& workDir, const std::string& name);

// A session holding the preset of family/order with dt = 5e-5 s.
std::unique_ptr<Session> PresetSession(const std::string& family, const std::string& order = "1-point",
                                       const std::string& NaR_type = "Zastek");

// Creates and initialises the neuron of the session's NP.
std::unique_ptr<TNeuron> RestingNeuron(Session& s);

// The channel in a slot of a conductance-based neuron.
TChannel& ChannelOf(TNeuron& nrn, int slot);

// Advances the neuron n steps with a constant injected current density (mA/cm^2),
// keeping the session clock in step; returns the spike times (upward crossings
// of 0 mV).
std::vector<double> StepNeuron(Session& s, TNeuron& nrn, int n, double Iinj);

}  // namespace hhlab::test
