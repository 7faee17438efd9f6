// Whether a neuron's state is still a set of numbers. A membrane potential or
// a gate that turns NaN or infinite (an absurd conductance, capacitance,
// current or time step) poisons every later step, the measures and the
// written columns: the run drivers of both engines test the state after
// every step and stop at the first step that fails.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>

#include "core/error.h"
#include "core/neuron_state.h"

namespace hhlab {

struct StateVariable {
  std::string_view name;
  double NeuronState::*value;
};

// The variables tested: the potentials, the clamp current, the Ca
// concentration and every gate.
inline constexpr std::array<StateVariable, 26> kTestedStateVariables{{
    {"V", &NeuronState::V},       {"VatE", &NeuronState::VatE}, {"PSC", &NeuronState::PSC},
    {"Ca", &NeuronState::Ca},     {"mmR", &NeuronState::mmR},   {"hhR", &NeuronState::hhR},
    {"mm", &NeuronState::mm},     {"nn", &NeuronState::nn},     {"hh", &NeuronState::hh},
    {"ii", &NeuronState::ii},     {"yK", &NeuronState::yK},     {"nM", &NeuronState::nM},
    {"nA", &NeuronState::nA},     {"lA", &NeuronState::lA},     {"mH", &NeuronState::mH},
    {"mCaH", &NeuronState::mCaH}, {"hCaH", &NeuronState::hCaH}, {"kCaH", &NeuronState::kCaH},
    {"nKCa", &NeuronState::nKCa}, {"wAHP", &NeuronState::wAHP}, {"mCaT", &NeuronState::mCaT},
    {"hCaT", &NeuronState::hCaT}, {"mBst", &NeuronState::mBst}, {"mNaP", &NeuronState::mNaP},
    {"xD", &NeuronState::xD},     {"yD", &NeuronState::yD},
}};

namespace detail {
template <size_t... I>
bool AllFinite(const NeuronState& S, std::index_sequence<I...>) {
  return ((S.*kTestedStateVariables[I].value * 0.0) + ... + 0.0) == 0;
}
}  // namespace detail

// One test per step, kept in the header so that the step loop inlines it:
// x * 0 is 0 for every finite x and NaN for NaN or an infinity, so the sum is
// 0 exactly when every tested variable is finite, whatever their sizes. The
// table is unrolled at compile time: one multiply and one add per variable.
inline bool IsFiniteState(const NeuronState& S) {
  return detail::AllFinite(S, std::make_index_sequence<kTestedStateVariables.size()>());
}

// "NaN", "+inf" or "-inf" for a value that is not finite.
std::string_view NonFiniteText(double x);

// The error of a run whose state failed IsFiniteState after step iStep at
// time t (s): it names the step, the time in ms and every tested variable
// that is not finite.
Error NonFiniteStateError(const NeuronState& S, int32_t iStep, double t);

}  // namespace hhlab
