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
// The plain sum of the tested variables in four interleaved partial sums,
// each started at -0.0, which adds nothing to any value.
template <size_t... I>
double SumOf(const NeuronState& S, std::index_sequence<I...>) {
  double part[4] = {-0.0, -0.0, -0.0, -0.0};
  ((part[I % 4] += S.*kTestedStateVariables[I].value), ...);
  return (part[0] + part[1]) + (part[2] + part[3]);
}
}  // namespace detail

// One test per step, kept in the header so that the step loop inlines it.
// A sum with a NaN or an infinite term is never finite (NaN stays NaN, an
// infinity stays infinite or meets the opposite one in a NaN), so a finite
// sum of the tested variables proves them all finite with one add each. Only
// when the sum is not finite, which finite values far apart can also give by
// overflowing, is each variable tested: x * 0 is 0 for every finite x and
// NaN for NaN or an infinity, whatever the sizes.
inline bool IsFiniteState(const NeuronState& S) {
  constexpr auto all = std::make_index_sequence<kTestedStateVariables.size()>();
  const double sum = detail::SumOf(S, all);
  if (sum - sum == 0) return true;
  return detail::AllFinite(S, all);
}

// "NaN", "+inf" or "-inf" for a value that is not finite.
std::string_view NonFiniteText(double x);

// The error of a run whose state failed IsFiniteState after step iStep at
// time t (s): it names the step, the time in ms and every tested variable
// that is not finite.
Error NonFiniteStateError(const NeuronState& S, int32_t iStep, double t);

}  // namespace hhlab
